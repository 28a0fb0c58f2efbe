# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a section name far longer than any title bar neither kills the
program nor loses a byte."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase  # noqa: E402

LONGEST_TITLE = 1024
# Beyond X11's largest request (16 MiB) once it is in the title.
HUGE_NAME = b"x" * (20 * 1024 * 1024)


class LongNameTest(QuillaryTestCase, unittest.TestCase):

    def check_title_and_save(self, app, path):
        title = app.wait_title_match(r"Quillary - .*n\.qlet \[x+\u2026x+\]", timeout=60)
        self.assertLessEqual(len(title), LONGEST_TITLE)
        app.key("F2")
        app.wait_title_match(r"Quillary - .*n\.qlet \[x+\u2026x+\]", timeout=60)
        self.assertTrue(app.alive(), app.describe())

    def test_huge_name_from_the_command_line(self):
        note = HUGE_NAME + b"\r\nline\r\n% ====\r\n"
        self.write_bytes("n.qlet", note)
        app = self.launch("n.qlet")
        app.wait_main_window(timeout=60)
        self.check_title_and_save(app, "n.qlet")
        self.assertEqual(self.read_bytes("n.qlet"), note)

    def test_huge_name_opened_mid_session(self):
        note = HUGE_NAME + b"\r\n% ====\r\n"
        self.write_bytes("n.qlet", note)
        app = self.launch()
        app.wait_main_window()
        app.key("F3")
        dialog = app.wait_window(lambda i: i["dialog"], "the open dialog")["wid"]
        app.type_text(self.path("n.qlet"), wid=dialog)
        app.key("Return", wid=dialog)
        app.wait_gone(dialog, "after Return")
        self.check_title_and_save(app, "n.qlet")
        self.assertEqual(self.read_bytes("n.qlet"), note)


if __name__ == "__main__":
    harness.main()
