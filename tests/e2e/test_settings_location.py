# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: where the settings file lives once the program is installed.

The program counts as installed when it runs from the bin folder it was
built for ($QUILLARY_INSTALLED_BINDIR) or from a folder it may not write;
each start here puts a private folder over that bin folder, or makes its
own folder read-only, in a mount namespace of its own, so the test touches
nothing of the machine's."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import App, QuillaryTestCase, wait_for  # noqa: E402

BIN_DIR = os.environ.get("QUILLARY_INSTALLED_BINDIR", "/usr/local/bin")
START_INSTALLED = 'mount --bind "$1" "$2" && cp "$3" "$2/quillary" && exec "$2/quillary"'
# The folder made read-only, which stops root as well.
START_READ_ONLY = 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && exec "$1/quillary"'


class SettingsLocationTest(QuillaryTestCase, unittest.TestCase):

    def setUp(self):
        super().setUp()
        self.bin = self.path("bin")
        os.mkdir(self.bin)

    def start_installed(self, env, script=START_INSTALLED):
        app = App(self.xserver, "unshare",
                  ["--mount", "--propagation", "private", "sh", "-c", script, "sh",
                   self.bin, BIN_DIR, self.program],
                  cwd=self.workdir, env=env).start()
        self.addCleanup(app.stop)
        app.wait_main_window()
        return app

    def geometry(self, app):
        return self.xserver.client_geometry(app.main_wid)

    def place_close_and_come_back(self, env, settings, script=START_INSTALLED):
        """Moves the window, closes, starts again: it comes back, kept in `settings`."""
        app = self.start_installed(env, script)
        self.xserver.xdotool("windowsize", "--sync", app.main_wid, "500", "350")
        self.xserver.xdotool("windowmove", "--sync", app.main_wid, "300", "250")
        wait_for(lambda: self.geometry(app) == (300, 250, 500, 350), what="the moved window")
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)
        app.stop()
        with open(settings, "rb") as handle:
            self.assertIn(b"NormPos=300,250,800,600\r\n", handle.read())
        app = self.start_installed(env, script)
        wait_for(lambda: self.geometry(app) == (300, 250, 500, 350), what="the stored place",
                 describe=lambda: str(self.geometry(app)))
        app.stop()

    def test_installed_keeps_its_settings_in_the_users_configuration_folder(self):
        cases = [
            ("XDG_CONFIG_HOME set", {"XDG_CONFIG_HOME": self.path("config")},
             self.path("config/quillary/quillbox.ini")),
            ("XDG_CONFIG_HOME unset", {"XDG_CONFIG_HOME": "", "HOME": self.path("home")},
             self.path("home/.config/quillary/quillbox.ini")),
        ]
        for label, env, settings in cases:
            with self.subTest(label):
                self.place_close_and_come_back(env, settings)
                self.assertEqual(os.listdir(self.bin), ["quillary"])

    def test_a_program_in_a_folder_it_may_not_write_counts_as_installed(self):
        shutil.copy2(self.program, os.path.join(self.bin, "quillary"))
        self.place_close_and_come_back({"XDG_CONFIG_HOME": self.path("config")},
                                       self.path("config/quillary/quillbox.ini"), START_READ_ONLY)
        self.assertEqual(os.listdir(self.bin), ["quillary"])

    def test_settings_file_beside_an_installed_program_makes_it_portable(self):
        beside = os.path.join(self.bin, "quillbox.ini")
        with open(beside, "wb") as handle:
            handle.write(b"; mine\r\n[Other]\r\nx=1\r\n")
        self.place_close_and_come_back({"XDG_CONFIG_HOME": self.path("config")}, beside)
        with open(beside, "rb") as handle:
            self.assertTrue(handle.read().startswith(b"; mine\r\n[Other]\r\nx=1\r\n[TfrmMain]\r\n"))
        self.assertFalse(os.path.exists(self.path("config")))

    def test_unwritable_configuration_folder_is_reported_twice_and_the_program_ends(self):
        self.write_bytes("not-a-folder", b"")
        app = self.start_installed({"XDG_CONFIG_HOME": self.path("not-a-folder")})
        caption = app.title()
        app.close_window()
        # Once when the close goes ahead, once more when the window is destroyed.
        app.answer_box(caption, harness.YES)
        app.answer_box(caption, harness.YES)
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
