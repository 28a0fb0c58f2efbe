# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: moving sections with Alt+Down and by dragging, undoing with Ctrl+Z, and saving the new order."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402


class ReorderTest(QuillaryTestCase, unittest.TestCase):

    def test_move_undo_move_again_and_save(self):
        first, second, third = ("First", ["alpha"]), ("Second", ["beta", "gamma"]), ("Third", [])
        self.write_bytes("note.qlet", note_bytes([first, second, third]))
        with self.running("note.qlet") as app:
            app.wait_main_window()
            app.wait_title_equal("Quillary - note.qlet [First]")
            # The editor has the focus: Alt+Down there moves the selected section.
            app.key("alt+Down")
            app.wait_title_equal("Quillary - note.qlet [First] *")
            # The note's undo belongs to the section list; Tab takes the focus there.
            app.key("Tab")
            app.key("ctrl+z")
            app.wait_title_equal("Quillary - note.qlet [First]")
            app.key("alt+Down")
            app.wait_title_equal("Quillary - note.qlet [First] *")
            app.key("F2")
            app.wait_title_equal("Quillary - note.qlet [First]")
            self.assertEqual(self.read_bytes("note.qlet"), note_bytes([second, first, third]))

    def test_dragging_an_item_below_the_others_moves_its_section_to_the_end(self):
        first, second, third = ("First", ["alpha"]), ("Second", []), ("Third", ["omega"])
        self.write_bytes("note.qlet", note_bytes([first, second, third]))
        with self.running("note.qlet") as app:
            app.wait_main_window()
            app.wait_title_equal("Quillary - note.qlet [First]")
            app.focus()
            # The list starts below the 29-pixel toolbar, one 13-pixel row per item.
            x = 40
            steps = [("mousemove", "--window", str(app.main_wid), str(x), "35"), ("mousedown", "1")]
            steps += [("mousemove", "--window", str(app.main_wid), str(x), str(y)) for y in range(40, 160, 10)]
            steps += [("mouseup", "1")]
            for step in steps:
                result = app.xserver.xdotool(*step)
                self.assertEqual(result.returncode, 0, result.stderr)
                time.sleep(0.05)
            app.wait_title_equal("Quillary - note.qlet [First] *")
            app.key("F2")
            app.wait_title_equal("Quillary - note.qlet [First]")
            self.assertEqual(self.read_bytes("note.qlet"), note_bytes([second, third, first]))


if __name__ == "__main__":
    harness.main()
