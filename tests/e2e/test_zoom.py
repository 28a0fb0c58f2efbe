# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the zoom keys as the X server sends them, and the zoom and the
status line kept in "quillbox.ini" for the next start."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, wait_for  # noqa: E402


class ZoomTest(QuillaryTestCase, unittest.TestCase):

    def settings(self):
        path = os.path.join(os.path.dirname(self.program), "quillbox.ini")
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as handle:
            return handle.read().decode("utf-8")

    def editor_settings(self):
        """The keys of the [Editor] section, in the file's order."""
        text = self.settings()
        if "[Editor]\r\n" not in text:
            return []
        section = text.split("[Editor]\r\n", 1)[1].split("[", 1)[0]
        return [line for line in section.split("\r\n") if line]

    def wait_editor_settings(self, expected):
        return wait_for(lambda: self.editor_settings() == expected, what="[Editor] to hold %s" % expected,
                        describe=lambda: repr(self.settings()))

    def test_zoom_and_status_line_come_back_at_the_next_start(self):
        with self.running() as app:
            app.wait_main_window()
            app.focus()
            # Ctrl and the plus key: Shift and "=" on this keyboard.
            app.key("ctrl+plus")
            self.wait_editor_settings(["Font=", "Zoom=1", "StatusLine=0"])
            app.key("ctrl+equal", "ctrl+equal")
            self.wait_editor_settings(["Font=", "Zoom=3", "StatusLine=0"])
            app.key("alt+m")
            menu = app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the menu")["wid"]
            self.xserver.xdotool("key", "l")
            app.wait_gone(menu, "after choosing Status line")
            self.wait_editor_settings(["Font=", "Zoom=3", "StatusLine=1"])
            app.close_window()
            self.assertEqual(app.wait_exit(), 0)
        # The placement is written at the close, in its own section after ours.
        self.assertIn("\r\n[TfrmMain]\r\nFormVersion=0\r\n", self.settings())

        with self.running() as app:
            app.wait_main_window()
            app.focus()
            # One step out from where the last run left the zoom.
            app.key("ctrl+minus")
            self.wait_editor_settings(["Font=", "Zoom=2", "StatusLine=1"])
            app.key("ctrl+0")
            self.wait_editor_settings(["Font=", "Zoom=0", "StatusLine=1"])
            # The function keys that do nothing still do nothing.
            title = app.title()
            app.key("F1", "F9", "F10", "F11")
            self.assertEqual(app.title(), title)
            self.assertEqual([w["wid"] for w in app.windows()], [app.main_wid], app.describe())
            app.close_window()
            self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
