# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a note opened in one run is offered again under the Open button in the next."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import STAMP, QuillaryTestCase, note_bytes  # noqa: E402

# The middle of btnOpen, the second toolbar button, in the window's own coordinates.
OPEN_BUTTON = (39, 15)


class RecentNotesTest(QuillaryTestCase, unittest.TestCase):

    def test_a_note_opened_before_opens_again_from_the_open_buttons_menu(self):
        os.mkdir(self.path("notes"))
        note = self.path(os.path.join("notes", "kept.qlet"))
        with open(note, "wb") as handle:
            handle.write(note_bytes([("First", ["one"]), ("Second", [])]))

        with self.running() as app:
            app.wait_main_window()
            app.key("ctrl+o")
            dialog = app.wait_window(lambda i: i["dialog"] and i["wid"] != app.main_wid, "the open dialog")["wid"]
            app.type_text(note, wid=dialog)
            app.key("Return", wid=dialog)
            app.wait_gone(dialog, "after Return")
            app.wait_title_equal("Quillary - %s [First]" % note)
            app.key("ctrl+q")  # saved and accepted: no question
            self.assertEqual(app.wait_exit(), 0)

        with open(os.path.join(os.path.dirname(self.program), "quillbox.ini"), "rb") as handle:
            settings = handle.read()
        self.assertTrue(settings.startswith(b"[RecentNotes]\r\nFile1=" + note.encode() + b"\r\n"), settings)

        with self.running() as app:
            app.wait_main_window()
            app.wait_title_match(r"Quillary -  \[%s\]" % STAMP)
            left, top, _, _ = self.xserver.client_geometry(app.main_wid)
            app.focus()
            self.xserver.xdotool("mousemove", "--sync", left + OPEN_BUTTON[0], top + OPEN_BUTTON[1])
            self.xserver.xdotool("mousedown", "1")  # held until the menu shows
            menu = app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the recent notes menu")
            self.xserver.xdotool("mouseup", "1")
            self.assertEqual([w for w in app.windows() if w["dialog"]], [], "a plain click's dialog came too")
            # The menu holds the keyboard: the first entry, then Return.
            self.xserver.xdotool("key", "--delay", "50", "Down", "Return")
            app.wait_gone(menu["wid"], "after choosing the note")
            app.wait_title_equal("Quillary - %s [First]" % note)
            self.assertEqual([w["wid"] for w in app.windows()], [app.main_wid], app.describe())


if __name__ == "__main__":
    harness.main()
