# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: saving over a note file that another program changed asks first."""

import os
import sys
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


if __name__ == "__main__":
    harness.main()
