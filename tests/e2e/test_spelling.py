# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a misspelt word gets a red wavy underline (none with spell
checking off), a suggestion chosen from the editor's context menu replaces
it as typed text would, and a word added to the personal dictionary is no
longer underlined after a restart."""

import os
import sys
import shutil
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes, wait_for  # noqa: E402
from Xlib import X  # noqa: E402

# The editor's text area in the window's own coordinates: right of the
# section list (121 pixels and the 5-pixel splitter), below the 29-pixel
# toolbar. The first line of text lies in its top band.
EDITOR_LEFT = 126
EDITOR_TOP = 29
FIRST_LINE = (EDITOR_LEFT, EDITOR_TOP, 300, 24)
# Inside the first word of the first line.
ON_FIRST_WORD = (EDITOR_LEFT + 18, EDITOR_TOP + 10)


class SpellingTest(QuillaryTestCase, unittest.TestCase):

    def setUp(self):
        super().setUp()
        # Enchant's personal word lists of this test, never the user's.
        self.enchant = tempfile.mkdtemp(prefix="quillary-e2e-enchant-")
        self.addCleanup(shutil.rmtree, self.enchant, True)
        self.env = {"ENCHANT_CONFIG_DIR": self.enchant}
        # Hunspell's dictionary, which the set-up installs: Aspell's provider
        # would also add words to the user's own ~/.aspell.*.pws.
        with open(os.path.join(self.enchant, "enchant.ordering"), "w") as ordering:
            ordering.write("*:hunspell\nen:hunspell\nen_US:hunspell\n")
        self.write_bytes("a.qlet", note_bytes([("Notes", [])]))

    def settings(self, text):
        """The settings file beside the program's private copy."""
        with open(os.path.join(os.path.dirname(self.program), "quillbox.ini"), "w") as handle:
            handle.write(text)

    def red_pixels(self, app, area=FIRST_LINE):
        """The red pixels in `area` (x, y, width, height) of the main window, as shown."""
        x, y, width, height = area
        window = self.xserver._window(app.main_wid)
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xffffffff)
        data = image.data
        count = 0
        for at in range(0, len(data) - 3, 4):  # B, G, R, unused
            blue, green, red = data[at], data[at + 1], data[at + 2]
            if red > 180 and green < 90 and blue < 90:
                count += 1
        return count

    def start(self, text):
        app = self.launch(self.path("a.qlet"), env=self.env)
        app.wait_main_window()
        app.wait_title_equal("Quillary - %s [Notes]" % self.path("a.qlet"))
        app.type_text(text)
        return app

    def context_menu(self, app):
        """Right-clicks the first word and waits for the menu."""
        app.focus()
        self.xserver.xdotool("mousemove", "--window", app.main_wid, *ON_FIRST_WORD)
        self.xserver.xdotool("click", "3")
        return app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the context menu")["wid"]

    def test_a_misspelt_word_is_underlined_and_a_suggestion_replaces_it(self):
        self.settings("[Spelling]\nEnabled=0\nLanguage=en_US\n")
        with self.running(self.path("a.qlet"), env=self.env) as app:
            app.wait_main_window()
            app.type_text("beutiful test")
            app.wait_title_equal("Quillary - %s [Notes] ..." % self.path("a.qlet"))
            time.sleep(1.5)  # well past the pause after which the view is checked
            self.assertEqual(self.red_pixels(app), 0, "spell checking is off")

        self.settings("[Spelling]\nEnabled=1\nLanguage=en_US\n")
        app = self.start("beutiful test")
        wait_for(lambda: self.red_pixels(app, (EDITOR_LEFT, EDITOR_TOP, 60, 24)) > 5, 5, app.describe,
                 "red under the misspelt word")
        # "test" is right of it: nothing red there.
        self.assertEqual(self.red_pixels(app, (EDITOR_LEFT + 64, EDITOR_TOP, 200, 24)), 0)

        menu = self.context_menu(app)
        # The first entry is the best suggestion.
        self.xserver.xdotool("key", "--delay", "50", "Down", "Return")
        app.wait_gone(menu, "after choosing the suggestion")
        wait_for(lambda: self.red_pixels(app) == 0, 5, app.describe, "the underline to go")
        app.key("F4")
        app.wait_title_equal("Quillary - %s [Notes] *" % self.path("a.qlet"))
        app.key("F2")
        app.wait_title_equal("Quillary - %s [Notes]" % self.path("a.qlet"))
        self.assertEqual(self.read_bytes("a.qlet"), note_bytes([("Notes", ["beautiful test"])]))

    def test_a_word_added_to_the_dictionary_stays_correct_after_a_restart(self):
        self.settings("[Spelling]\nLanguage=en_US\nEnabled=1\n")
        app = self.start("zorbex")
        wait_for(lambda: self.red_pixels(app) > 5, 5, app.describe, "red under the unknown word")
        menu = self.context_menu(app)
        self.xserver.xdotool("key", "a")  # Add to dictionary
        app.wait_gone(menu, "after adding the word")
        wait_for(lambda: self.red_pixels(app) == 0, 5, app.describe, "the underline to go")
        with open(os.path.join(self.enchant, "en_US.dic"), "rb") as personal:
            self.assertIn(b"zorbex", personal.read())
        app.stop()

        app = self.start("zorbex qwxzv")
        # The second word is underlined once the view is checked; the first never.
        wait_for(lambda: self.red_pixels(app, (EDITOR_LEFT + 50, EDITOR_TOP, 200, 24)) > 5, 5, app.describe,
                 "red under the other unknown word")
        self.assertEqual(self.red_pixels(app, (EDITOR_LEFT, EDITOR_TOP, 45, 24)), 0)


if __name__ == "__main__":
    harness.main()
