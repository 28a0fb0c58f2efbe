# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a sync engine's conflicting copy beside the open note is
merged from the bar into the note, saved with F2, and goes to the trash."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402

BASE = [("First", ["alpha"]), ("Second", ["beta"])]
COPY_NAME = "note.sync-conflict-20261215-101500-ABCDEFG.qlet"
# The other machine changed the second section, this one the first.
THEIRS = [("First", ["alpha"]), ("Second", ["beta", "from the laptop"])]
TYPED = "typed here"
MERGED = note_bytes([("First", ["alpha", TYPED]), ("Second", ["beta", "from the laptop"])])
CAPTION = "Quillary - note.qlet [First]"


class ConflictCopiesTest(QuillaryTestCase, unittest.TestCase):

    def test_a_copy_merged_from_the_bar_is_saved_with_the_note_and_trashed(self):
        trash = self.path("data")
        self.write_bytes("note.qlet", note_bytes(BASE))
        app = self.launch("note.qlet", env={"XDG_DATA_HOME": trash})
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.type_text(TYPED)
        app.key("F4")
        app.wait_title_equal(CAPTION + " *")

        # The copy arrives while the note is open, as a sync engine leaves it.
        self.write_bytes(COPY_NAME, note_bytes(THEIRS))
        # Until the bar shows the copy, Alt+C would type a "c" in the
        # editor: wait in the list, where it does nothing.
        app.key("Tab")
        deadline = time.monotonic() + harness.DEFAULT_TIMEOUT
        while os.path.exists(self.path(COPY_NAME)):
            self.assertLess(time.monotonic(), deadline, "the copy was never merged: " + app.describe())
            app.key("alt+c")
            time.sleep(0.3)
        with open(os.path.join(trash, "Trash", "files", COPY_NAME), "rb") as kept:
            self.assertEqual(kept.read(), note_bytes(THEIRS))

        app.key("F2")
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"), MERGED)
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
