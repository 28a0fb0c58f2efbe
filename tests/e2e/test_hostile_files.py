# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a save that hits the file size limit is reported, not fatal."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import App, QuillaryTestCase, note_bytes  # noqa: E402


class FileSizeLimitTest(QuillaryTestCase, unittest.TestCase):

    def test_save_past_the_limit_shows_the_error_and_keeps_the_note(self):
        before = note_bytes([("First", ["x" * 60] * 2000)])  # about 124 kB
        self.write_bytes("note.qlet", before)
        # 50 blocks of 512 bytes, set by the shell that then becomes the program.
        app = App(self.xserver, "/bin/sh", ["-c", 'ulimit -f 50 && exec "$0" "$@"', self.program, "note.qlet"],
                  cwd=self.workdir).start()
        self.addCleanup(app.stop)
        app.wait_main_window()
        app.wait_title_equal("Quillary - note.qlet [First]")

        app.key("F2")
        # The error box, captioned like the window; its text ("I/O error 27.")
        # is not readable from outside, the file tests check it.
        box = app.wait_dialog("Quillary - note.qlet [First]")
        app.key("Return", wid=box)
        app.wait_gone(box, "after Return")

        self.assertTrue(app.alive(), app.describe())
        self.assertEqual(self.read_bytes("note.qlet"), before)
        self.assertEqual(os.listdir(self.workdir), ["note.qlet"])


if __name__ == "__main__":
    harness.main()
