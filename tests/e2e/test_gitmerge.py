# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: git merges notes through `quillary --merge`, set up as the
README says, in a fresh repository. Needs git and no display."""

import os
import subprocess
import sys
import tempfile
import unittest

BINARY = None

BASE = {"A": ["a1", "a2", "a3"], "B": ["b1", "b2"], "C": ["c1"]}


def note_bytes(sections):
    """A note file as Quillary writes it: name, lines, separator, CR LF."""
    out = b""
    for name, lines in sections:
        for line in [name] + lines + ["% ===="]:
            out += line.encode() + b"\r\n"
    return out


def sections_of(bytes_):
    """The (name, lines) of a note file written by Quillary."""
    sections, current = [], None
    for line in bytes_.decode().split("\r\n")[:-1]:
        if current is None:
            current = (line, [])
        elif line == "% ====":
            sections.append(current)
            current = None
        else:
            current[1].append(line)
    return sections


class GitMergeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="quillary-gitmerge-")
        self.repo = self.folder.name
        # No display, and none of the user's git settings.
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1", HOME=self.repo,
                        GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
                        GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org")
        self.git("init", "-q", "-b", "main")
        # The README's two lines, with the program under test for "quillary".
        with open(os.path.join(self.repo, ".gitattributes"), "w") as out:
            out.write("*.qlet merge=quillary\n")
        self.git("config", "merge.quillary.driver", "'%s' --merge %%O %%A %%B %%P" % BINARY)
        self.commit(list(BASE.items()), "base")

    def tearDown(self):
        self.folder.cleanup()

    def git(self, *args, check=True):
        return subprocess.run(["git"] + list(args), cwd=self.repo, env=self.env, capture_output=True, text=True,
                              check=check, timeout=60)

    def commit(self, sections, message):
        with open(os.path.join(self.repo, "notes.qlet"), "wb") as out:
            out.write(note_bytes(sections))
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def merge(self, ours, theirs):
        """Commits `theirs` on a branch and `ours` on main, then merges."""
        self.git("checkout", "-q", "-b", "theirs")
        self.commit(theirs, "theirs")
        self.git("checkout", "-q", "main")
        self.commit(ours, "ours")
        result = self.git("merge", "-q", "--no-edit", "theirs", check=False)
        with open(os.path.join(self.repo, "notes.qlet"), "rb") as note:
            return result, sections_of(note.read())

    def test_different_sections_merge_cleanly(self):
        result, merged = self.merge([("A", ["a1", "ours", "a3"]), ("B", BASE["B"]), ("C", BASE["C"])],
                                    [("A", BASE["A"]), ("B", BASE["B"]), ("C", ["c1", "theirs"])])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(merged, [("A", ["a1", "ours", "a3"]), ("B", ["b1", "b2"]), ("C", ["c1", "theirs"])])
        self.assertEqual(self.git("status", "--porcelain").stdout, "")

    def test_same_lines_conflict_and_keep_both_versions(self):
        result, merged = self.merge([("A", ["a1", "ours", "a3"]), ("B", BASE["B"]), ("C", BASE["C"])],
                                    [("A", ["a1", "theirs", "a3"]), ("B", BASE["B"]), ("C", BASE["C"])])
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("CONFLICT", result.stdout)
        self.assertIn('section "A" changed on both sides; theirs follows as "A (theirs)"', result.stderr)
        self.assertEqual(merged, [("A", ["a1", "ours", "a3"]), ("A (theirs)", ["a1", "theirs", "a3"]),
                                  ("B", ["b1", "b2"]), ("C", ["c1"])])
        self.assertEqual(self.git("status", "--porcelain").stdout, "UU notes.qlet\n")

    def test_rename_on_one_side_and_edit_on_the_other_merge_cleanly(self):
        result, merged = self.merge([("A", BASE["A"]), ("Renamed", BASE["B"]), ("C", BASE["C"])],
                                    [("A", BASE["A"]), ("B", ["b1", "b2", "theirs"]), ("C", BASE["C"])])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(merged, [("A", ["a1", "a2", "a3"]), ("Renamed", ["b1", "b2", "theirs"]), ("C", ["c1"])])


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
