# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: a note whose section is one line of megabytes without a blank."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402


class LongLineTest(QuillaryTestCase, unittest.TestCase):

    def test_five_megabyte_line_opens_and_saves_as_its_displayed_lines(self):
        line = "".join(chr(ord("a") + i % 26) for i in range(5 * 1024 * 1024))
        self.write_bytes("long.qlet", note_bytes([("Long", [line]), ("Next", ["short"])]))
        app = self.launch("long.qlet")
        app.wait_main_window()
        app.wait_title_equal("Quillary - long.qlet [Long]")
        app.key("F4")
        app.wait_title_equal("Quillary - long.qlet [Long] *")
        app.key("F2")
        app.wait_title_equal("Quillary - long.qlet [Long]")

        saved = self.read_bytes("long.qlet").split(b"\r\n")
        self.assertEqual(saved[0], b"Long")
        end = saved.index(b"% ====")
        pieces = saved[1:end]
        # Accepted as the pieces the editor shows, each far shorter than the line.
        self.assertGreater(len(pieces), 1000)
        self.assertLess(max(len(piece) for piece in pieces), 1000)
        self.assertEqual(b"".join(pieces), line.encode("ascii"))
        self.assertEqual(saved[end + 1:], [b"Next", b"short", b"% ====", b""])


if __name__ == "__main__":
    harness.main()
