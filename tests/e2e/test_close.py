# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the questions asked when the window is closed, and their effects."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import CANCEL, NO, STAMP, YES, QuillaryTestCase, note_bytes  # noqa: E402

ORIGINAL = [("First", ["alpha"]), ("Second", ["beta"])]
TYPED = "closing words"
WITH_TYPED = [("First", ["alpha", TYPED]), ("Second", ["beta"])]
CAPTION = "Quillary - note.qlet [First]"
# An old time stamp on the file shows up any rewrite, even one of the same bytes.
OLD_MTIME_NS = 1_000_000_000 * 10**9


class CloseQuestionsTest(QuillaryTestCase, unittest.TestCase):

    def write_note(self):
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        os.utime(self.path("note.qlet"), ns=(OLD_MTIME_NS, OLD_MTIME_NS))

    def assert_note_untouched(self):
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(ORIGINAL))
        self.assertEqual(os.stat(self.path("note.qlet")).st_mtime_ns, OLD_MTIME_NS)

    def open_and_type(self, app):
        """app has note.qlet open; type into it without accepting."""
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.type_text(TYPED)
        app.wait_title_equal(CAPTION + " ...")
        return app

    def test_answers_to_typed_but_unaccepted_text(self):
        # Question one accepts the editor's text (Yes) or drops it (No);
        # question two, asked only when that left the note unsaved, saves it.
        exits = [
            ("accept and save", [YES, YES], note_bytes(WITH_TYPED)),
            ("accept but do not save", [YES, NO], None),
            ("drop the typing, nothing left to save", [NO], None),
        ]
        for label, answers, written in exits:
            with self.subTest(label):
                self.write_note()
                with self.running("note.qlet") as app:
                    self.open_and_type(app)
                    app.close_window()
                    for answer in answers:
                        app.answer_box("Quillex", answer)
                    self.assertEqual(app.wait_exit(), 0)
                    if written is None:
                        self.assert_note_untouched()
                    else:
                        self.assertEqual(self.read_bytes("note.qlet"), written)

    def test_cancel_keeps_the_window_and_the_typing(self):
        stays = [
            ("cancel at the first question", [CANCEL], CAPTION + " ..."),
            ("cancel at the second question", [YES, CANCEL], CAPTION + " *"),
        ]
        for label, answers, caption in stays:
            with self.subTest(label):
                self.write_note()
                with self.running("note.qlet") as app:
                    self.open_and_type(app)
                    app.close_window()
                    for answer in answers:
                        app.answer_box("Quillex", answer)
                    self.assertEqual(app.title(), caption, app.describe())
                    self.assertTrue(app.alive(), app.describe())
                    self.assert_note_untouched()
                    # Still working, and the typed text was kept: accepting and saving writes it.
                    app.key("F4")
                    app.wait_title_equal(CAPTION + " *")
                    app.key("F2")
                    app.wait_title_equal(CAPTION)
                    self.assertTrue(app.alive(), app.describe())
                    self.assertEqual(self.read_bytes("note.qlet"), note_bytes(WITH_TYPED))

    def test_saved_and_accepted_note_closes_without_asking(self):
        self.write_note()
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.close_window()
        # A question would hold the process open until answered.
        self.assertEqual(app.wait_exit(), 0)
        self.assert_note_untouched()

    def start_unsaved_new_note(self):
        """New note with a second section and unaccepted typing; returns app and section names."""
        app = self.launch()
        app.wait_main_window()
        pattern = r"Quillary -  \[(%s)\]" % STAMP
        first = re.fullmatch(pattern, app.wait_title_match(pattern)).group(1)
        app.key("F7")
        second = re.fullmatch(pattern + r" \*", app.wait_title_match(pattern + r" \*")).group(1)
        app.type_text(TYPED)
        app.wait_title_equal("Quillary -  [%s] * ..." % second)
        return app, first, second

    def test_new_note_declined_twice_writes_nothing(self):
        app, _, _ = self.start_unsaved_new_note()
        app.close_window()
        app.answer_box("Quillex", NO)
        app.answer_box("Quillex", NO)
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(os.listdir(self.workdir), [])

    def test_new_note_is_saved_through_the_save_as_dialog(self):
        app, first, second = self.start_unsaved_new_note()
        app.close_window()
        app.answer_box("Quillex", YES)
        app.answer_box("Quillex", YES)
        # Cancelling the file dialog keeps the window, its text now accepted.
        app.answer_box("Save As", CANCEL)
        app.wait_title_equal("Quillary -  [%s] *" % second)
        self.assertTrue(app.alive(), app.describe())
        self.assertEqual(os.listdir(self.workdir), [])

        app.close_window()
        app.answer_box("Quillex", YES)
        dialog = app.wait_dialog("Save As")
        # The dialog starts in the working directory and adds the note suffix.
        app.type_text("kept", wid=dialog)
        app.key("Return", wid=dialog)
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(os.listdir(self.workdir), ["kept.qlet"])
        self.assertEqual(self.read_bytes("kept.qlet"), note_bytes([(first, []), (second, [TYPED])]))


if __name__ == "__main__":
    harness.main()
