# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the caption of a new note as it is edited, and leaving it."""

import datetime
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import NO, STAMP, QuillaryTestCase  # noqa: E402

STAMP_FORMAT = "%H:%M:%S %d.%m.%Y"
NEW_NOTE = r"Quillary -  \[(%s)\]" % STAMP


def now_to_the_second():
    return datetime.datetime.now().replace(microsecond=0)


class NewNoteWindowTest(QuillaryTestCase, unittest.TestCase):

    def start_new_note(self):
        """Start without a file; return the app and its section's time stamp."""
        before = now_to_the_second()
        app = self.launch()
        app.wait_main_window()
        caption = app.wait_title_match(NEW_NOTE)
        after = now_to_the_second()
        stamp = datetime.datetime.strptime(re.fullmatch(NEW_NOTE, caption).group(1), STAMP_FORMAT)
        # The section is named when the note is made: between launch and first look.
        self.assertTrue(before <= stamp <= after, "stamp %s not within %s..%s" % (stamp, before, after))
        return app, stamp

    def test_new_note_caption_has_empty_file_and_stamp_section(self):
        app, _ = self.start_new_note()
        # Nothing typed and nothing to save: no marks after the section, and no box.
        self.assertRegex(app.title(), "^Quillary -  \\[%s\\]$" % STAMP)
        self.assertEqual([w["wid"] for w in app.windows()], [app.main_wid], app.describe())

    def test_typing_then_accepting_moves_the_marks(self):
        app, stamp = self.start_new_note()
        base = "Quillary -  [%s]" % stamp.strftime(STAMP_FORMAT)
        # The editor holds the focus from the start, so typing reaches it directly.
        app.type_text("first words")
        app.wait_title_equal(base + " ...")
        app.key("F4")
        app.wait_title_equal(base + " *")

    def test_new_section_is_selected_under_a_fresh_stamp(self):
        app, stamp = self.start_new_note()
        # Let the clock pass the first stamp so the new section's name must differ.
        harness.wait_for(lambda: now_to_the_second() > stamp, 5, what="the clock to move on")
        app.key("F7")
        caption = app.wait_title(lambda t: re.fullmatch(NEW_NOTE + r" \*", t) is not None
                                 and stamp.strftime(STAMP_FORMAT) not in t,
                                 "shows a different stamp and the unsaved mark")
        fresh = datetime.datetime.strptime(re.fullmatch(NEW_NOTE + r" \*", caption).group(1), STAMP_FORMAT)
        self.assertGreater(fresh, stamp)
        self.assertLessEqual(fresh, now_to_the_second())

    def test_exits_zero_when_declining_to_save(self):
        app, _ = self.start_new_note()
        app.type_text("kept only in memory")
        app.key("F4")
        app.wait_title(lambda t: t.endswith(" *") and not t.endswith(" ..."), "marks the note unsaved")
        app.close_window()
        app.answer_box("Quillex", NO)
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
