# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: opening a note from the command line and saving it back."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402


class NoteFileTest(QuillaryTestCase, unittest.TestCase):

    def test_relative_path_is_shown_as_given_with_first_section_selected(self):
        self.write_bytes("note.qlet", note_bytes([("First", ["alpha"]), ("Second", ["beta"])]))
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal("Quillary - note.qlet [First]")

    def test_typed_text_is_accepted_and_saved_after_the_loaded_lines(self):
        # The caret sits after the loaded text, so typing starts a line of its own.
        cases = [
            ("section with lines",
             [("First", ["alpha", "beta"]), ("Second", ["other"])],
             [("First", ["alpha", "beta", "gamma delta"]), ("Second", ["other"])]),
            ("empty section",
             [("First", [])],
             [("First", ["gamma delta"])]),
            ("blank line inside",
             [("First", ["alpha", "", "omega"]), ("Second", [])],
             [("First", ["alpha", "", "omega", "gamma delta"]), ("Second", [])]),
        ]
        for label, before, after in cases:
            with self.subTest(label):
                self.write_bytes("note.qlet", note_bytes(before))
                with self.running("note.qlet") as app:
                    app.wait_main_window()
                    app.wait_title_equal("Quillary - note.qlet [First]")
                    app.type_text("gamma delta")
                    app.wait_title_equal("Quillary - note.qlet [First] ...")
                    app.key("F4")
                    app.wait_title_equal("Quillary - note.qlet [First] *")
                    app.key("F2")
                    # The caption loses its mark only after the file has been written.
                    app.wait_title_equal("Quillary - note.qlet [First]")
                    self.assertEqual(self.read_bytes("note.qlet"), note_bytes(after))
                    self.assertEqual(sorted(os.listdir(self.workdir)), ["note.qlet"])

    def test_missing_file_reports_before_the_window_appears(self):
        app = self.launch("missing.qlet")
        box = app.wait_dialog("Quillary")
        # The box is modal to start-up: no main window may be showing beside it.
        others = [w for w in app.windows() if not w["dialog"]]
        self.assertEqual(others, [], app.describe())
        app.key("Return", wid=box)
        app.wait_gone(box, "after Return")
        app.wait_main_window(title_prefix="Quillary")
        # The caption is refreshed once the editor gets the focus.
        app.focus()
        app.wait_title_equal("Quillary -  * ...")
        self.assertEqual(os.listdir(self.workdir), [])


if __name__ == "__main__":
    harness.main()
