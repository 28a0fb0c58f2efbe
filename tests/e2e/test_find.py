# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: Ctrl+F finds a word in another section and loads it; saving then writes the same bytes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes, wait_for  # noqa: E402

NOTE = [("First", ["alpha", "nothing here"]), ("Second", ["beta", "a gamma ray"]), ("Third", ["delta"])]
# An old time stamp on the file shows when F2 has rewritten it.
OLD_MTIME_NS = 1_000_000_000 * 10**9


class FindTest(QuillaryTestCase, unittest.TestCase):

    def test_enter_loads_the_section_of_the_match_and_the_note_saves_unchanged(self):
        self.write_bytes("note.qlet", note_bytes(NOTE))
        os.utime(self.path("note.qlet"), ns=(OLD_MTIME_NS, OLD_MTIME_NS))
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal("Quillary - note.qlet [First]")

        app.key("ctrl+f")
        app.type_text("Gamma")
        app.key("Return")
        app.wait_title_equal("Quillary - note.qlet [Second]")

        # Escape gives the keyboard back to the editor, where F2 saves.
        app.key("Escape")
        app.key("F2")
        wait_for(lambda: os.stat(self.path("note.qlet")).st_mtime_ns != OLD_MTIME_NS,
                 describe=app.describe, what="the note to be saved")
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(NOTE))
        self.assertEqual(app.title(), "Quillary - note.qlet [Second]")


if __name__ == "__main__":
    harness.main()
