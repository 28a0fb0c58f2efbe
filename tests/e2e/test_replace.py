# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: Ctrl+H, Replace All (Alt+A) across sections, F4 and F2: the file's bytes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, wait_for  # noqa: E402

# An old time stamp on the file shows when F2 has rewritten it.
OLD_MTIME_NS = 1_000_000_000 * 10**9


def note_file(sections):
    """A .qlet file of byte strings: names, lines and the end marker, CR LF throughout."""
    out = b""
    for name, lines in sections:
        out += b"".join(line + b"\r\n" for line in [name] + lines + [b"% ===="])
    return out


NOTE = [(b"First", [b"alpha", b"cat nap"]),
        (b"Second", [b"a cat \xff\xfe", b"Concat CAT", b"\xc3\xa9cat"]),
        (b"cat list", [b"delta"])]
REPLACED = [(b"First", [b"alpha", b"dog nap"]),
            (b"Second", [b"a dog \xff\xfe", b"Condog dog", b"\xc3\xa9dog"]),
            (b"cat list", [b"delta"])]


class ReplaceTest(QuillaryTestCase, unittest.TestCase):

    def test_replace_all_then_accept_and_save_writes_every_section_replaced(self):
        self.write_bytes("note.qlet", note_file(NOTE))
        os.utime(self.path("note.qlet"), ns=(OLD_MTIME_NS, OLD_MTIME_NS))
        app = self.launch("note.qlet")
        app.wait_main_window()
        app.wait_title_equal("Quillary - note.qlet [First]")

        app.key("ctrl+h")
        app.type_text("cat")
        app.key("Tab")
        app.type_text("dog")
        app.key("alt+a")
        # Second's lines are replaced as stored; First's text is the editor's, left to accept.
        app.wait_title_equal("Quillary - note.qlet [First] * ...")

        app.key("Escape")
        app.key("F4")
        app.wait_title_equal("Quillary - note.qlet [First] *")
        app.key("F2")
        wait_for(lambda: os.stat(self.path("note.qlet")).st_mtime_ns != OLD_MTIME_NS,
                 describe=app.describe, what="the note to be saved")
        self.assertEqual(self.read_bytes("note.qlet"), note_file(REPLACED))
        app.wait_title_equal("Quillary - note.qlet [First]")


if __name__ == "__main__":
    harness.main()
