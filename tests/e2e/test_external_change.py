# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: saving over a note file that another program changed asks
first, and the changed-on-disk bar's Merge keeps both sides' changes."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402

ORIGINAL = [("First", ["alpha"])]
OTHER_PROGRAMS = note_bytes([("First", ["written elsewhere"])])
TYPED = "mine"
MINE = note_bytes([("First", ["alpha", TYPED])])
CAPTION = "Quillary - note.qlet [First]"
# Return presses this box's default button, which is No.
DEFAULT_NO = ("Return",)
YES = ("alt+y",)


class ExternalChangeTest(QuillaryTestCase, unittest.TestCase):

    def test_save_over_another_programs_change_asks_and_no_keeps_its_bytes(self):
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.type_text(TYPED)
        app.key("F4")
        app.wait_title_equal(CAPTION + " *")

        self.write_bytes("note.qlet", OTHER_PROGRAMS)
        app.key("F2")
        app.answer_box("Quillex", DEFAULT_NO)
        self.assertEqual(self.read_bytes("note.qlet"), OTHER_PROGRAMS)
        app.wait_title_equal(CAPTION + " *")
        self.assertTrue(app.alive(), app.describe())

        app.key("F2")
        app.answer_box("Quillex", YES)
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"), MINE)

        # Our own save is no news: closing asks nothing.
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.read_bytes("note.qlet"), MINE)

    def test_merge_from_the_bar_keeps_both_changes_and_f2_saves_them(self):
        self.write_bytes("note.qlet", note_bytes([("First", ["alpha"]), ("Second", ["beta"])]))
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.type_text(TYPED)
        app.wait_title_equal(CAPTION + " ...")

        self.write_bytes("note.qlet", note_bytes([("First", ["alpha"]), ("Second", ["beta", "theirs"])]))
        # The bar's Merge (Alt+G) works once the watch has shown the bar.
        deadline = time.monotonic() + harness.DEFAULT_TIMEOUT
        while app.title() != CAPTION + " *":
            self.assertLess(time.monotonic(), deadline, app.describe())
            app.key("alt+g")
            time.sleep(0.3)

        app.key("F2")
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"),
                         note_bytes([("First", ["alpha", TYPED]), ("Second", ["beta", "theirs"])]))
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
