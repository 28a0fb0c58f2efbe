"""End-to-end: the application menu opens with Alt+M and its entries run their commands."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import STAMP, QuillaryTestCase  # noqa: E402

NEW_NOTE = r"Quillary -  \[%s\]" % STAMP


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


if __name__ == "__main__":
    harness.main()
