# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as a user gets it: lintian's verdict on it, then
installed with apt-get, run by a normal user and by root under a private X
server, and removed again.

It is installed in a mount namespace of its own, over copy-on-write layers
of /usr, /etc and /var (overlayfs on a tmpfs): the machine's files and
package database never see it, a quillary the machine has installed stays
as it was, and what the package and the program change shows up in the
layers alone.

usage: test_package.py PACKAGE.deb
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import App, XServer  # noqa: E402

PACKAGE = "quillary"
PROGRAM = "/usr/bin/quillary"
NOBODY = 65534
LAYERED = ("usr", "etc", "var")
# Set in the copy of this script that runs inside the namespace; names the layers' tmpfs.
SANDBOX_VARIABLE = "QUILLARY_PACKAGE_SANDBOX"


def run(command, timeout=300, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


def check(command, **kwargs):
    result = run(command, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode,
                                                        result.stdout, result.stderr))
    return result.stdout


def put_layers_over_the_system(scratch):
    check(["mount", "-t", "tmpfs", "tmpfs", scratch])
    for top in LAYERED:
        upper, work = os.path.join(scratch, top, "upper"), os.path.join(scratch, top, "work")
        os.makedirs(upper)
        os.makedirs(work)
        check(["mount", "-t", "overlay", "overlay", "-o",
               "lowerdir=/%s,upperdir=%s,workdir=%s" % (top, upper, work), "/" + top])


def changed_files(scratch, tops):
    """Every file the layers of `tops` hold, as path: (size, modification time)."""
    changed = {}
    for top in tops:
        upper = os.path.join(scratch, top, "upper")
        for folder, _, files in os.walk(upper):
            for name in files:
                path = os.path.join(folder, name)
                info = os.lstat(path)
                changed["/" + top + "/" + os.path.relpath(path, upper)] = (info.st_size, info.st_mtime_ns)
    return changed


def apt_get(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return check(["apt-get", "-y", "-q"] + list(args), env=env)


def package_status():
    result = run(["dpkg-query", "-W", "-f=${db:Status-Status}", PACKAGE])
    return result.stdout if result.returncode == 0 else "not-installed"


class PackageTest(unittest.TestCase):
    deb = None
    scratch = None

    def test_lintian_reports_no_error_or_warning(self):
        # Root is warned against on the error stream; the verdict is on standard output.
        result = run(["lintian", "--fail-on", "error,warning", "--display-info", self.deb])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertFalse([line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")],
                         result.stdout)

    def test_installed_runs_as_user_and_root_keeping_settings_at_home_then_goes_away(self):
        # A quillary of the machine's own would make apt-get keep it.
        if package_status() != "not-installed":
            check(["dpkg", "--purge", PACKAGE])
        apt_get("install", self.deb)
        self.assertEqual(package_status(), "installed")
        owned = [path for path in check(["dpkg", "-L", PACKAGE]).splitlines() if os.path.isfile(path)]
        for path in (PROGRAM, "/usr/share/doc/quillary/copyright", "/usr/share/doc/quillary/changelog.gz"):
            self.assertIn(path, owned)

        xserver = XServer().start()
        self.addCleanup(xserver.stop)
        installed = changed_files(self.scratch, ("usr", "etc"))
        for label, uid in (("a normal user", NOBODY), ("root", 0)):
            with self.subTest(label):
                self.run_closes_and_keeps_settings_at_home(xserver, uid)
                self.assertEqual(changed_files(self.scratch, ("usr", "etc")), installed,
                                 "the program wrote to /usr or /etc")

        apt_get("remove", PACKAGE)
        self.assertEqual(package_status(), "not-installed")
        check(["dpkg", "--purge", PACKAGE])
        self.assertEqual([path for path in owned if os.path.lexists(path)], [])
        self.assertFalse(os.path.lexists("/usr/share/doc/quillary"))
        left = [path for path in changed_files(self.scratch, LAYERED) if "quillary" in path.lower()]
        self.assertEqual(left, [])
        # The desktop's databases, rebuilt by the triggers, forget the note type.
        with open("/usr/share/mime/globs2", encoding="utf-8") as globs:
            self.assertNotIn("*.qlet", globs.read())

    def run_closes_and_keeps_settings_at_home(self, xserver, uid):
        home = tempfile.mkdtemp(prefix="quillary-package-home-")
        self.addCleanup(shutil.rmtree, home, True)
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        os.chown(home, uid, uid)
        os.chown(runtime, uid, uid)
        # Empty XDG variables count as unset: the program goes by HOME.
        env = {"HOME": home, "XDG_CONFIG_HOME": "", "XDG_STATE_HOME": "", "XDG_RUNTIME_DIR": runtime}
        command = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", PROGRAM]
        app = App(xserver, command[0], command[1:], cwd=home, env=env).start()
        self.addCleanup(app.stop)
        app.wait_main_window()
        app.close_window()
        # A settings file that could not be written would hold the close in a box.
        self.assertEqual(app.wait_exit(), 0)
        self.assertFalse(os.path.lexists(os.path.join(os.path.dirname(PROGRAM), "quillbox.ini")))
        settings = os.path.join(home, ".config", "quillary", "quillbox.ini")
        self.assertTrue(os.path.isfile(settings), settings)
        info = os.stat(settings)
        self.assertEqual((info.st_uid, os.stat(os.path.dirname(settings)).st_mode & 0o777), (uid, 0o700))
        with open(settings, "rb") as handle:
            self.assertIn(b"[TfrmMain]\r\n", handle.read())
        app.stop()


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    deb = os.path.abspath(sys.argv[1])
    scratch = os.environ.get(SANDBOX_VARIABLE)
    if scratch is None:
        scratch = tempfile.mkdtemp(prefix="quillary-package-layers-")
        try:
            result = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                                     os.path.abspath(__file__), deb] + sys.argv[2:],
                                    env=dict(os.environ, **{SANDBOX_VARIABLE: scratch}))
        finally:
            os.rmdir(scratch)
        raise SystemExit(result.returncode)
    put_layers_over_the_system(scratch)
    PackageTest.deb, PackageTest.scratch = deb, scratch
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
