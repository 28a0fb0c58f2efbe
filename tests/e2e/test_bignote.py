# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a section far bigger than the editor holds as text at once is edited at its start, in its middle
(found with Ctrl+F) and at its end, and saved with every other line as it was."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes, wait_for  # noqa: E402

LINES = ["line %d" % i for i in range(100000)]
OLD_MTIME_NS = 1_000_000_000 * 10**9


class BigNoteTest(QuillaryTestCase, unittest.TestCase):

    def test_edits_far_apart_are_saved_and_nothing_else_changes(self):
        self.write_bytes("big.qlet", note_bytes([("Big", LINES), ("Next", ["short"])]))
        os.utime(self.path("big.qlet"), ns=(OLD_MTIME_NS, OLD_MTIME_NS))
        app = self.launch("big.qlet")
        app.wait_main_window()
        app.wait_title_equal("Quillary - big.qlet [Big]")

        app.key("ctrl+Home")
        app.type_text("top ")
        app.wait_title_equal("Quillary - big.qlet [Big] ...")
        app.key("ctrl+f")
        app.type_text("line 50000")
        app.key("Return")
        app.key("Escape")
        app.type_text("found")
        app.key("ctrl+End")
        app.type_text("end")
        app.key("F4")
        app.wait_title_equal("Quillary - big.qlet [Big] *")
        app.key("F2")
        app.wait_title_equal("Quillary - big.qlet [Big]")
        wait_for(lambda: os.stat(self.path("big.qlet")).st_mtime_ns != OLD_MTIME_NS,
                 describe=app.describe, what="the note to be saved")

        expected = list(LINES)
        expected[0] = "top line 0"
        expected[50000] = "found"
        expected.append("end")
        self.assertEqual(self.read_bytes("big.qlet"), note_bytes([("Big", expected), ("Next", ["short"])]))


if __name__ == "__main__":
    harness.main()
