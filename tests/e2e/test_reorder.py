"""End-to-end: moving a section with Alt+Down, undoing it with Ctrl+Z, and saving the new order."""

import os
import sys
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


if __name__ == "__main__":
    harness.main()
