# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the window comes back where and at the size it was closed,
from "quillbox.ini" beside the program."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, wait_for  # noqa: E402

KEYS = ["FormVersion", "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "MinMaxPos", "NormPos", "NormPos",
        "Visible"]


class PlacementTest(QuillaryTestCase, unittest.TestCase):

    def geometry(self, app):
        """(x, y, width, height) of the main window as the X server has it."""
        out = self.xserver.xdotool("getwindowgeometry", str(app.main_wid)).stdout
        x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", out).groups())
        width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", out).groups())
        return x, y, width, height

    def settings_path(self):
        return os.path.join(os.path.dirname(self.program), "quillbox.ini")

    def test_move_resize_close_and_come_back(self):
        with self.running() as app:
            app.wait_main_window()
            # No window manager here, so no frame: the window is where it was designed.
            wait_for(lambda: self.geometry(app) == (209, 107, 688, 453),
                     what="the designed place and size", describe=lambda: str(self.geometry(app)))
            self.assertFalse(os.path.exists(self.settings_path()))
            self.xserver.xdotool("windowmove", "--sync", str(app.main_wid), "300", "250")
            self.xserver.xdotool("windowsize", "--sync", str(app.main_wid), "500", "350")
            wait_for(lambda: self.geometry(app) == (300, 250, 500, 350), what="the moved window",
                     describe=lambda: str(self.geometry(app)))
            app.close_window()  # a new note, saved and accepted: closes without a question
            self.assertEqual(app.wait_exit(), 0)

        with open(self.settings_path(), "rb") as handle:
            lines = handle.read().decode("ascii").split("\r\n")
        self.assertEqual(lines[0], "[TfrmMain]")
        self.assertEqual([line.split("=")[0].split("(")[0] for line in lines[1:10]], KEYS)
        values = dict(line.split("=", 1) for line in lines[1:10] if not line.startswith("MinMaxPos"))
        self.assertEqual(values["FormVersion"], "0")
        self.assertEqual(values["ShowCmd"], "1")
        self.assertEqual(values["Visible"], "0")
        self.assertEqual(lines[7], lines[8].replace("NormPos", lines[7].split("=")[0], 1))
        self.assertEqual(lines[8], "NormPos=300,250,800,600")
        self.assertEqual(lines[10:], [""])

        with self.running() as app:
            app.wait_main_window()
            wait_for(lambda: self.geometry(app) == (300, 250, 500, 350), what="the stored place and size",
                     describe=lambda: str(self.geometry(app)))

    # Stored bounds the screen (1280x1024, no window manager, so no frame and
    # no panel) cannot show: (name, NormPos, where the window comes up).
    UNREACHABLE_BOUNDS = [
        ("wholly off the bottom right", "50000,50000,50688,50453", (592, 571, 688, 453)),
        ("wholly off the top left", "-5000,-5000,-4312,-4547", (0, 0, 688, 453)),
        ("far larger than the screen", "0,0,100000,100000", (0, 0, 1280, 1024)),
        ("the whole range of int wide", "-2147483648,0,2147483647,500", (0, 0, 1280, 500)),
    ]

    def test_unreachable_bounds_come_back_on_the_screen_and_are_saved_there(self):
        for name, stored, expected in self.UNREACHABLE_BOUNDS:
            with self.subTest(name):
                with open(self.settings_path(), "wb") as handle:
                    handle.write(("[TfrmMain]\r\nShowCmd=1\r\nNormPos=%s\r\n" % stored).encode("ascii"))
                with self.running() as app:
                    app.wait_main_window()
                    wait_for(lambda: self.geometry(app) == expected, what="the window on the screen at %s"
                             % (expected,), describe=lambda: str(self.geometry(app)))
                    app.close_window()
                    self.assertEqual(app.wait_exit(), 0)
                x, y, width, height = expected
                with open(self.settings_path(), "rb") as handle:
                    saved = handle.read().decode("ascii")
                self.assertIn("\r\nNormPos=%d,%d,%d,%d\r\n" % (x, y, x + width, y + height), saved)


if __name__ == "__main__":
    harness.main()
