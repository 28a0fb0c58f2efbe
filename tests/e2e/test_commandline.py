# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: the command-line options, with and without a display."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402

USAGE_START = "Usage: quillary "
REJECTION = "quillary: unknown option '%s'\nTry 'quillary --help'.\n"


def is_version_text(out):
    """The name and version alone on the first line, the licence after it."""
    return out.startswith("Quillary 1.0.0.1\n") and "\nLicense GPL-3.0-or-later: " in out


class WithoutDisplayTest(unittest.TestCase):
    """Help, the version and a wrong option need no display: Qt would abort without one."""

    def run_program(self, *args):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        with tempfile.TemporaryDirectory(prefix="quillary-cmdline-") as folder:
            return subprocess.run([QuillaryTestCase.binary] + list(args), cwd=folder, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=20)

    def test_help_and_version_print_on_stdout_and_exit_zero(self):
        cases = [
            (["--help"], lambda out: out.startswith(USAGE_START)),
            (["-h"], lambda out: out.startswith(USAGE_START)),
            (["", "--help"], lambda out: out.startswith(USAGE_START)),
            # Qt's own options stand in front without being taken for ours.
            (["-style", "fusion", "--help"], lambda out: out.startswith(USAGE_START)),
            (["--version"], is_version_text),
            (["-v"], is_version_text),
            # After the note file too, as long as no "--" came first.
            (["note.qlet", "--version"], is_version_text),
            (["note.qlet", "-x", "--help"], lambda out: out.startswith(USAGE_START)),
        ]
        for args, stdout_is_right in cases:
            with self.subTest(args=args):
                result = self.run_program(*args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(stdout_is_right(result.stdout), result.stdout)

    def test_help_names_the_options(self):
        usage = self.run_program("--help").stdout
        for line_start in ("  -h, --help ", "  -v, --version ", "  -- "):
            with self.subTest(option=line_start.strip()):
                self.assertIn("\n" + line_start, usage)

    def test_unknown_option_exits_two_with_a_message_and_no_window(self):
        for args, option in [(["-x"], "-x"), (["--frobnicate", "a.qlet"], "--frobnicate"),
                             (["--help=yes"], "--help=yes")]:
            with self.subTest(args=args):
                result = self.run_program(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, "", REJECTION % option))


class FileNamedLikeAnOptionTest(QuillaryTestCase, unittest.TestCase):

    def test_file_is_opened(self):
        cases = [
            ("after --, a name that is an option of ours", ["--", "--help"], "--help"),
            ("after --, a name that is no option", ["--", "-x"], "-x"),
            ("an existing file needs no --", ["-notes.qlet"], "-notes.qlet"),
        ]
        for label, args, name in cases:
            with self.subTest(label):
                self.write_bytes(name, note_bytes([("First", ["alpha"])]))
                with self.running(*args) as app:
                    app.wait_main_window()
                    app.wait_title_equal("Quillary - %s [First]" % name)
                os.remove(self.path(name))


if __name__ == "__main__":
    harness.main()
