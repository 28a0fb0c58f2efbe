# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the program under an address-space limit (prlimit --as) with a
note that does not fit in it. A note too big to read fails as a read does
and the window goes on; running out in a command ends the program with its
own code, after the box and a line on stderr.

The limits were measured with Debian's Qt 6.4 on x86_64 (see each test)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import App, QuillaryTestCase  # noqa: E402

SIZE = 200 * 1000 * 1000
OUT_OF_MEMORY_EXIT = 3


class OutOfMemoryTest(QuillaryTestCase, unittest.TestCase):

    def write_note(self, name, lines_per_section, line):
        """A note of about SIZE bytes of sections of equal lines."""
        section = 0
        written = 0
        with open(self.path(name), "wb") as out:
            while written < SIZE:
                chunk = b"Section %d\r\n" % section + (line + b"\r\n") * lines_per_section + b"% ====\r\n"
                out.write(chunk)
                written += len(chunk)
                section += 1

    def launch_limited(self, limit_mb, *args):
        app = App(self.xserver, "/usr/bin/prlimit", ["--as=%d" % (limit_mb << 20), self.program] + list(args),
                  cwd=self.workdir).start()
        self.addCleanup(app.stop)
        return app

    def test_a_note_too_big_to_read_fails_as_a_read_and_the_window_goes_on(self):
        # Long sections: from about 350 MB to 660 MB the read fails (at
        # 300 MB Qt's start hangs, from 680 MB the note opens).
        self.write_note("big.qlet", 1000, b"abcdefghij klmnopqrst uvwxyz " * 2 + b"abcdefghijkl")
        app = self.launch_limited(500, "big.qlet")
        box = app.wait_dialog("Quillary", timeout=60)
        app.key("Return", wid=box)
        app.wait_gone(box, "after Return")
        app.wait_main_window(title_prefix="Quillary")
        app.focus()
        app.wait_title_equal("Quillary -  * ...")
        self.assertTrue(app.alive(), app.describe())
        self.assertNotIn("out of memory", app.output())

    def test_running_out_in_a_command_ends_with_its_code_and_says_so(self):
        # One section of 100 MB: from about 800 MB to 850 MB it opens and its
        # accept runs out (from 900 MB the accept succeeds; at 750 MB too
        # little is left to draw the box, and Qt's glyph loading crashes).
        # The snapshot needs the editor's text as well and cannot be kept
        # then either.
        line = b"abcdefghij klmnopqrst uvwxyz abcdefghij klmnopqrst uvwxyz abc\r\n"
        with open(self.path("one.qlet"), "wb") as out:
            out.write(b"Big\r\n" + line * (SIZE // 2 // len(line)) + b"% ====\r\n")
        app = self.launch_limited(825, "one.qlet")
        app.wait_main_window(timeout=60)
        app.wait_title_equal("Quillary - one.qlet [Big]", timeout=60)
        app.key("ctrl+Home")
        app.type_text("x")
        app.key("F4")
        box = app.wait_dialog("Quillary - one.qlet [Big] ...", timeout=60)
        app.key("Return", wid=box)
        self.assertEqual(app.wait_exit(timeout=60), OUT_OF_MEMORY_EXIT, app.describe())
        told = app.output()
        self.assertIn("quillary: out of memory\n", told)
        self.assertIn("quillary: Out of memory: Quillary must end. The unsaved changes could not be kept.\n", told)

if __name__ == "__main__":
    harness.main()
