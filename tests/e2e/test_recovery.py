# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: unsaved work survives a kill, is offered at the next start,
and leaves nothing behind after a clean end."""

import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import NO, STAMP, QuillaryTestCase, note_bytes, wait_for  # noqa: E402

ORIGINAL = [("First", ["alpha"]), ("Second", ["beta"])]
CAPTION = "Quillary - note.qlet [First]"
ACCEPTED = "accepted words"
UNACCEPTED = "unaccepted tail"
FRESH = r"Quillary -  \[%s\]" % STAMP
# Past the program's pause before a snapshot, with room for a slow machine.
SNAPSHOT_WAIT = 15.0


class RecoveryTest(QuillaryTestCase, unittest.TestCase):

    def setUp(self):
        super().setUp()
        self.use_private_state_folder()

    def start(self, *args):
        return self.launch(*args, env=self.env)

    def snapshots(self):
        try:
            return sorted(name for name in os.listdir(self.recovery) if not name.startswith("."))
        except FileNotFoundError:
            return []

    def wait_snapshot_holding(self, text):
        """The one snapshot, once it holds text; returns its name."""
        def holding():
            names = self.snapshots()
            if len(names) != 1:
                return None
            with open(os.path.join(self.recovery, names[0]), "rb") as handle:
                return names[0] if text.encode() in handle.read() else None
        return wait_for(holding, SNAPSHOT_WAIT, lambda: "snapshots: %r" % self.snapshots(),
                        "a snapshot holding %r" % text)

    def wait_no_snapshot(self, app=None):
        wait_for(lambda: self.snapshots() == [], harness.DEFAULT_TIMEOUT,
                 lambda: "snapshots: %r\n%s" % (self.snapshots(), app.describe() if app else ""),
                 "no snapshot")

    def type_accept_and_type(self):
        """note.qlet open with one accepted and one unaccepted line; returns the app."""
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        app = self.start("note.qlet")
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        app.type_text(ACCEPTED)
        app.key("F4")
        app.wait_title_equal(CAPTION + " *")
        app.key("Return")
        app.type_text(UNACCEPTED)
        app.wait_title_equal(CAPTION + " * ...")
        return app

    def killed_run(self):
        """A run killed with unsaved, unaccepted work after its snapshot; returns the snapshot's name."""
        app = self.type_accept_and_type()
        name = self.wait_snapshot_holding(UNACCEPTED)
        os.kill(app.pid, signal.SIGKILL)
        app.wait_exit()
        return name

    def test_killed_run_is_recovered_byte_for_byte(self):
        left = self.killed_run()
        app = self.start()
        app.wait_main_window()
        app.wait_title_match(FRESH)
        app.key("alt+r")
        # Kept under its whole path, so that any working folder finds it.
        caption = CAPTION.replace("note.qlet", self.path("note.qlet"))
        app.wait_title_equal(caption + " * ...")
        # Taken over by this run, under its own name.
        self.assertEqual(len(self.snapshots()), 1)
        self.assertNotEqual(self.snapshots(), [left])
        app.key("F4")
        app.wait_title_equal(caption + " *")
        app.key("F2")
        app.wait_title_equal(caption)
        expected = [("First", ["alpha", ACCEPTED, UNACCEPTED]), ("Second", ["beta"])]
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(expected))
        self.wait_no_snapshot(app)
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_discard_asks_and_removes_the_snapshot(self):
        self.killed_run()
        app = self.start()
        app.wait_main_window()
        app.wait_title_match(FRESH)
        app.key("alt+d")
        app.answer_box("Quillex", NO)
        self.assertEqual(len(self.snapshots()), 1, "No keeps it")
        app.key("alt+d")
        app.answer_box("Quillex", ("Return",))
        self.assertEqual(len(self.snapshots()), 1, "Enter alone keeps it")
        app.key("alt+d")
        app.answer_box("Quillex", ("alt+y",))
        self.wait_no_snapshot(app)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(ORIGINAL))
        app.wait_title_match(FRESH)

    def test_a_snapshot_left_before_an_update_is_offered_and_recovered(self):
        """A run of the version before the snapshot's head, killed with work
        unsaved, left a snapshot without one."""
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        note = self.path("note.qlet").encode()
        content = (b"quillary-snapshot 1\ntaken 1781524800\nfile\n%d\n%s\nsaved 0\naccepted 0\n"
                   b"sections 1\nselected 0\nloaded 0\nsection\n3\nOld\nlines 1\n4\nkept\n"
                   b"editor 1\n%d\n%s\n" % (len(note), note, len(UNACCEPTED), UNACCEPTED.encode()))
        os.makedirs(self.recovery, mode=0o700)
        left = os.path.join(self.recovery, "99999999-1.snapshot")
        with open(left, "wb") as handle:
            handle.write(content + b"end %s\n" % first_version_checksum(content).encode())
        os.chmod(left, 0o600)
        app = self.start()
        app.wait_main_window()
        app.wait_title_match(FRESH)
        app.key("alt+r")
        caption = "Quillary - %s [Old]" % self.path("note.qlet")
        app.wait_title_equal(caption + " * ...")
        app.key("F4")
        app.key("F2")
        app.wait_title_equal(caption)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes([("Old", [UNACCEPTED])]))
        self.wait_no_snapshot(app)
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)

    def test_a_running_instance_is_not_offered_to_a_second_one(self):
        first = self.type_accept_and_type()
        live = self.wait_snapshot_holding(UNACCEPTED)
        second = self.start()
        second.wait_main_window()
        second.wait_title_match(FRESH)
        # Without a bar, Alt+R is the editor's as ever: no recovery follows.
        second.key("alt+r")
        time.sleep(1.0)
        self.assertRegex(second.title(), "^" + FRESH + "( \\.\\.\\.)?$", second.describe())
        self.assertEqual(self.snapshots(), [live])
        self.assertTrue(first.alive(), first.describe())

    def test_clean_close_leaves_no_snapshot(self):
        app = self.type_accept_and_type()
        self.wait_snapshot_holding(UNACCEPTED)
        app.close_window()
        app.answer_box("Quillex", NO)
        app.answer_box("Quillex", NO)
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.snapshots(), [])
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(ORIGINAL))

    def test_ending_signals_keep_the_work_at_once_and_exit_0(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal.Signals(number).name):
                app = self.type_accept_and_type()
                os.kill(app.pid, number)
                self.assertEqual(app.wait_exit(), 0)
                names = self.snapshots()
                self.assertEqual(len(names), 1, app.describe())
                path = os.path.join(self.recovery, names[0])
                with open(path, "rb") as handle:
                    self.assertIn(UNACCEPTED.encode(), handle.read())
                self.assertEqual(self.read_bytes("note.qlet"), note_bytes(ORIGINAL))
                os.remove(path)
                app.stop()

    def test_sigterm_with_nothing_unsaved_leaves_nothing(self):
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        app = self.start("note.qlet")
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        os.kill(app.pid, signal.SIGTERM)
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.snapshots(), [])


    def test_a_recovery_folder_others_may_write_is_refused_and_a_planted_link_left_alone(self):
        if os.geteuid() != 0:
            self.skipTest("needs root to act as another user")
        os.makedirs(self.recovery)
        for folder in (self.state, os.path.dirname(self.recovery)):
            os.chmod(folder, 0o755)
        os.chmod(self.recovery, 0o777)
        self.write_bytes("secret", b"a file of the user's own\n")
        os.chmod(self.path("secret"), 0o600)
        self.write_bytes("note.qlet", note_bytes(ORIGINAL))
        app = self.start("note.qlet")
        app.wait_main_window()
        # Another user plants this run's snapshot name, leading to the secret.
        planted = os.path.join(self.recovery, "%d-%s.snapshot" % (app.pid, start_token(app.pid)))
        subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                        "ln", "-s", self.path("secret"), planted], check=True)
        app.wait_title_equal(CAPTION)
        app.type_text(UNACCEPTED)
        refusal = ("Cannot keep recovery snapshots in %s: Refused the folder %s: others may write to it"
                   % (self.recovery, self.recovery))
        wait_for(lambda: refusal in app.output(), SNAPSHOT_WAIT, app.describe, "the refusal on stderr")
        self.assertEqual(self.read_bytes("secret"), b"a file of the user's own\n")
        self.assertTrue(os.path.islink(planted))


def first_version_checksum(content):
    """The checksum closing a snapshot of the first version."""
    mask = (1 << 64) - 1

    def mix(value, word):
        value = ((value ^ word) * 0x9E3779B97F4A7C15) & mask
        return value ^ (value >> 32)

    whole = len(content) // 8 * 8
    value = 0xcbf29ce484222325
    for at in range(0, whole, 8):
        value = mix(value, int.from_bytes(content[at:at + 8], "little"))
    last = len(content) - whole
    for byte in content[whole:]:
        last = (last << 8) | byte
    value = mix(value, last)
    return "%016x" % (value ^ (value >> 29))


def start_token(pid):
    """When the process started, as the program names its snapshot after it."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[19]


if __name__ == "__main__":
    harness.main()
