# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end under a real window manager (openbox): the window comes back
where, at the size and in the state it was closed, every time."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, wait_for  # noqa: E402

MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
NORMAL_STATE, ICONIC_STATE = 1, 3
# Starts in a row that must all come back right: the faults this guards
# against showed in most starts, never in all.
STARTS = 4


class WindowManagerPlacementTest(QuillaryTestCase, unittest.TestCase):
    window_manager = True

    def start_managed(self):
        app = self.launch()
        app.wait_main_window()
        wait_for(lambda: self.xserver.wm_state(app.main_wid) is not None, what="the window to be managed",
                 describe=app.describe)
        return app

    def managed_main_window(self, app):
        """The main window once the window manager manages it, mapped or minimized."""
        for info in self.xserver.top_levels(pid=app.pid, mapped_only=False):
            if (not info["dialog"] and info["title"].startswith(harness.TITLE_PREFIX)
                    and self.xserver.wm_state(info["wid"]) is not None):
                return info["wid"]
        return None

    def geometry(self, app):
        return self.xserver.client_geometry(app.main_wid)

    def settle(self, app, what, predicate):
        """Wait for predicate, then make sure it still holds a moment later."""
        wait_for(predicate, what=what, describe=lambda: "%s %s" % (self.geometry(app), app.describe()))
        time.sleep(0.5)
        self.assertTrue(predicate(), "%s did not last: %s" % (what, self.geometry(app)))

    def close(self, app):
        app.close_window()  # a new note, saved and accepted: closes without a question
        self.assertEqual(app.wait_exit(), 0)

    def place_normal_window(self):
        """Starts once, moves and resizes the window, closes; returns its geometry."""
        app = self.start_managed()
        self.xserver.xdotool("windowsize", "--sync", app.main_wid, "640", "420")
        self.xserver.xdotool("windowmove", "--sync", app.main_wid, "150", "130")
        time.sleep(0.5)
        placed = self.geometry(app)
        self.close(app)
        return placed

    def test_normal_window_comes_back_at_the_same_place_and_size(self):
        placed = self.place_normal_window()
        for start in range(STARTS):
            with self.subTest(start=start):
                app = self.start_managed()
                self.settle(app, "the stored geometry %s" % (placed,), lambda: self.geometry(app) == placed)
                self.close(app)

    def test_maximized_window_comes_back_maximized_and_restores_to_its_normal_bounds(self):
        placed = self.place_normal_window()
        app = self.start_managed()
        self.xserver.set_maximized(app.main_wid, True)
        wait_for(lambda: MAXIMIZED <= self.xserver.net_wm_state(app.main_wid), what="maximized")
        self.close(app)
        for start in range(STARTS):
            with self.subTest(start=start):
                app = self.start_managed()
                wait_for(lambda: MAXIMIZED <= self.xserver.net_wm_state(app.main_wid), what="maximized at start",
                         describe=app.describe)
                time.sleep(0.3)
                self.xserver.set_maximized(app.main_wid, False)
                self.settle(app, "the normal bounds %s" % (placed,), lambda: self.geometry(app) == placed)
                # Closing now stores those same bounds for the next start.
                self.xserver.set_maximized(app.main_wid, True)
                wait_for(lambda: MAXIMIZED <= self.xserver.net_wm_state(app.main_wid), what="maximized again")
                self.close(app)

    def test_minimized_window_comes_back_minimized(self):
        placed = self.place_normal_window()
        app = self.start_managed()
        self.xserver.iconify(app.main_wid)
        wait_for(lambda: self.xserver.wm_state(app.main_wid) == ICONIC_STATE, what="minimized")
        self.close(app)
        for start in range(STARTS):
            with self.subTest(start=start):
                app = self.launch()
                wid = wait_for(lambda: self.managed_main_window(app), what="the managed main window",
                               describe=app.describe)
                wait_for(lambda: self.xserver.wm_state(wid) == ICONIC_STATE, what="minimized at start",
                         describe=app.describe)
                time.sleep(1.0)
                self.assertEqual(self.xserver.wm_state(wid), ICONIC_STATE, "the window came up again")
                app.main_wid = wid
                self.close(app)
        # Restored by the user, it comes back in its normal bounds.
        app = self.launch()
        app.main_wid = wait_for(lambda: self.managed_main_window(app), what="the managed main window")
        wait_for(lambda: self.xserver.wm_state(app.main_wid) == ICONIC_STATE, what="minimized")
        self.xserver.xdotool("windowactivate", app.main_wid)
        self.settle(app, "the normal bounds %s" % (placed,),
                    lambda: self.xserver.wm_state(app.main_wid) == NORMAL_STATE and self.geometry(app) == placed)

    def test_unreachable_bounds_bring_the_frame_onto_the_screen(self):
        # (name, NormPos, where the frame comes up on the 1280x1024 screen)
        cases = [
            ("wholly off the bottom right", "50000,50000,50688,50453", (592, 571, 688, 453)),
            ("far larger than the screen", "0,0,100000,100000", (0, 0, 1280, 1024)),
            ("the whole range of int wide", "-2147483648,0,2147483647,500", (0, 0, 1280, 500)),
        ]
        settings = os.path.join(os.path.dirname(self.program), "quillbox.ini")
        for name, stored, frame in cases:
            with self.subTest(name):
                with open(settings, "wb") as handle:
                    handle.write(("[TfrmMain]\r\nShowCmd=1\r\nNormPos=%s\r\n" % stored).encode("ascii"))
                app = self.start_managed()
                self.settle(app, "the frame at %s" % (frame,),
                            lambda: self.xserver.frame_geometry(app.main_wid) == frame)
                self.close(app)


if __name__ == "__main__":
    harness.main()
