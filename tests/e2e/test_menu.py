# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the application menu opens with Alt+M and its entries run their commands."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import STAMP, QuillaryTestCase, note_bytes  # noqa: E402

NEW_NOTE = r"Quillary -  \[%s\]" % STAMP
# The middle of the section list's second row, in the window's own
# coordinates: the list starts below the 29-pixel toolbar, 13 pixels a row.
SECOND_ROW = (40, 49)


class MenuTest(QuillaryTestCase, unittest.TestCase):

    def open_menu(self, app):
        app.key("alt+m")
        return app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the menu")["wid"]

    def test_new_from_the_menu_asks_about_the_unsaved_note_then_starts_a_new_one(self):
        with self.running() as app:
            app.wait_main_window()
            app.wait_title_match(NEW_NOTE)
            app.key("F7")
            app.wait_title_match(NEW_NOTE + r" \*")
            menu = self.open_menu(app)
            # The menu holds the keyboard: its entry's letter chooses it.
            self.xserver.xdotool("key", "n")
            app.wait_gone(menu, "after choosing New")
            app.answer_box("Quillex", harness.NO)
            app.wait_title_match(NEW_NOTE)

    def test_about_and_keyboard_shortcuts_boxes_come_and_go_leaving_the_note_alone(self):
        with self.running() as app:
            app.wait_main_window()
            title = app.wait_title_match(NEW_NOTE)
            for letter, box, keys in (("b", "About Quillary", harness.YES), ("k", "Keyboard shortcuts", ("Escape",))):
                menu = self.open_menu(app)
                self.xserver.xdotool("key", letter)
                app.wait_gone(menu, "after choosing %s" % box)
                app.answer_box(box, keys)
                self.assertEqual(app.title(), title)
            self.assertEqual([w["wid"] for w in app.windows()], [app.main_wid], app.describe())
            app.key("ctrl+q")
            self.assertEqual(app.wait_exit(), 0)

    def test_the_enter_that_chose_an_entry_is_not_also_released_into_the_list(self):
        self.write_bytes("a.qlet", note_bytes([("First", ["one"]), ("Second", ["two"])]))
        note = self.path("a.qlet")
        with self.running(note) as app:
            app.wait_main_window()
            app.wait_title_equal("Quillary - %s [First]" % note)
            app.type_text("x")
            app.wait_title_equal("Quillary - %s [First] ..." % note)
            # A single click selects the second section without loading it.
            app.focus()
            self.xserver.xdotool("mousemove", "--window", app.main_wid, *SECOND_ROW)
            self.xserver.xdotool("click", "1")
            menu = self.open_menu(app)
            # New, Open, Recent notes, Save: Enter saves, and its release
            # reaches the list, where an Enter would load the selected section
            # and first ask about the typed text.
            self.xserver.xdotool("key", "--delay", "50", "Down", "Down", "Down", "Down", "Return")
            app.wait_gone(menu, "after choosing Save")
            self.assertEqual(self.read_bytes("a.qlet"), note_bytes([("First", ["one"]), ("Second", ["two"])]))
            app.wait_title_equal("Quillary - %s [Second] ..." % note)
            time.sleep(1)  # room for a question that should not come
            self.assertEqual([w["wid"] for w in app.windows()], [app.main_wid], app.describe())
            # The list's own Enter still asks.
            app.key("Return")
            app.answer_box("Quillex", harness.CANCEL)


if __name__ == "__main__":
    harness.main()
