# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed tree: `cmake --install` into a scratch DESTDIR, then each file
is checked with the tool that the desktop itself would read it with.

usage: test_install.py CMAKE BUILD_DIR
"""

import configparser
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

APP_ID = "io.github.quillary.Quillary"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"
FUNCTION_KEYS = ("F2", "F3", "F4", "F5", "F6", "F7", "F8", "F12")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=60, **kwargs)


def png_size(path):
    """Width and height from a PNG's IHDR chunk, after checking the signature."""
    with open(path, "rb") as handle:
        head = handle.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


class InstalledTreeTest(unittest.TestCase):
    cmake = None
    build_dir = None

    @classmethod
    def setUpClass(cls):
        cls.destdir = tempfile.mkdtemp(prefix="quillary-install-")
        result = run([cls.cmake, "--install", cls.build_dir, "--prefix", "/usr"],
                     env=dict(os.environ, DESTDIR=cls.destdir))
        if result.returncode != 0:
            shutil.rmtree(cls.destdir, ignore_errors=True)
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.usr = os.path.join(cls.destdir, "usr")
        cls.share = os.path.join(cls.usr, "share")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.destdir, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.usr, *parts)

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
        parser.optionxform = str  # keys are case-sensitive
        parser.read(self.path("share", "applications", APP_ID + ".desktop"), encoding="utf-8")
        return parser["Desktop Entry"]

    def mime_type(self):
        root = ElementTree.parse(self.path("share", "mime", "packages", APP_ID + ".xml")).getroot()
        types = root.findall(MIME_NS + "mime-type")
        self.assertEqual(len(types), 1)
        return types[0]

    def metainfo(self):
        return ElementTree.parse(self.path("share", "metainfo", APP_ID + ".metainfo.xml")).getroot()

    def program_version(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        result = run([self.path("bin", "quillary"), "--version"], env=env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        return result.stdout

    def test_exactly_the_expected_files_are_installed(self):
        expected = {"bin/quillary",
                    "share/applications/%s.desktop" % APP_ID,
                    "share/metainfo/%s.metainfo.xml" % APP_ID,
                    "share/mime/packages/%s.xml" % APP_ID,
                    "share/man/man1/quillary.1.gz",
                    "share/doc/quillary/copyright",
                    "share/doc/quillary/changelog.gz",
                    "share/icons/hicolor/scalable/apps/%s.svg" % APP_ID}
        expected |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in ICON_SIZES}
        installed = set()
        for folder, _, files in os.walk(self.usr):
            installed |= {os.path.relpath(os.path.join(folder, f), self.usr) for f in files}
        self.assertEqual(installed, expected)
        self.assertTrue(os.access(self.path("bin", "quillary"), os.X_OK))

    def test_installed_program_reports_its_version_and_licence_without_a_display(self):
        lines = self.program_version().splitlines()
        self.assertEqual(lines[0], "Quillary 1.0.0.1")
        self.assertIn("License GPL-3.0-or-later: GNU General Public License, version 3 or later "
                      "<https://www.gnu.org/licenses/gpl-3.0.html>.", lines)

    def test_desktop_file_validates_and_starts_the_program_with_a_file(self):
        result = run(["desktop-file-validate", self.path("share", "applications", APP_ID + ".desktop")])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = self.desktop_entry()
        self.assertEqual(entry["Exec"], "quillary %f")
        self.assertTrue(os.path.exists(self.path("bin", entry["Exec"].split()[0])))
        # The window's X11 class is the application name.
        self.assertEqual(entry["StartupWMClass"], "Quillary")

    def test_desktop_file_names_the_installed_icon_and_note_type(self):
        entry = self.desktop_entry()
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertTrue(os.path.exists(self.path("share", "icons", "hicolor", "scalable", "apps",
                                                 entry["Icon"] + ".svg")))
        self.assertEqual(entry["MimeType"].rstrip(";").split(";"), [self.mime_type().get("type")])

    def test_metainfo_validates_and_matches_the_desktop_file_and_program(self):
        result = run(["appstreamcli", "validate", "--no-net",
                      self.path("share", "metainfo", APP_ID + ".metainfo.xml")])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = self.metainfo()
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), APP_ID + ".desktop")
        self.assertEqual(component.findtext("provides/binary"), "quillary")
        self.assertEqual(component.findtext("provides/mediatype"), self.mime_type().get("type"))
        self.assertIsNotNone(component.find("screenshots/screenshot/image"))
        self.assertIsNotNone(component.find("content_rating"))
        latest = component.find("releases/release")
        self.assertEqual("Quillary %s" % latest.get("version"), self.program_version().splitlines()[0])
        self.assertIn("License %s: " % component.findtext("project_license"), self.program_version())

    def test_copyright_and_changelog_are_where_debian_keeps_them(self):
        doc = self.path("share", "doc", "quillary")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as handle:
            paragraphs = [dict(line.split(": ", 1) for line in p.splitlines() if line[:1] not in (" ", ""))
                          for p in handle.read().split("\n\n")]
        self.assertEqual(paragraphs[0]["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual([p["License"] for p in paragraphs[1:]], ["GPL-3.0-or-later"] * 2)
        self.assertIn("License %s: " % paragraphs[1]["License"], self.program_version())
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as handle:
            latest = handle.readline()
        self.assertEqual(latest.split()[:2], ["quillary", "(%s)" % self.program_version().split()[1]])

    def test_mime_database_maps_qlet_files_to_a_kind_of_plain_text(self):
        mime_dir = self.path("share", "mime")
        result = run(["update-mime-database", mime_dir])
        self.assertEqual(result.returncode, 0, result.stderr)
        note_type = self.mime_type().get("type")
        with open(os.path.join(mime_dir, "globs2"), encoding="utf-8") as globs:
            matches = [line.strip().split(":") for line in globs if line.strip().endswith(":*.qlet")]
        self.assertEqual([m[1] for m in matches], [note_type])
        with open(os.path.join(mime_dir, "subclasses"), encoding="utf-8") as subclasses:
            self.assertIn("%s text/plain" % note_type, subclasses.read().splitlines())
        self.assertTrue(self.mime_type().findtext(MIME_NS + "comment"))

    def test_icon_comes_in_every_size_and_as_a_drawing(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = self.path("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", APP_ID + ".png")
                self.assertEqual(png_size(path), (size, size))
        svg = ElementTree.parse(self.path("share", "icons", "hicolor", "scalable", "apps", APP_ID + ".svg"))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")

    def test_manual_page_renders_without_warnings_and_covers_options_and_keys(self):
        page = self.path("share", "man", "man1", "quillary.1.gz")
        env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat")
        result = run(["man", "--nh", "--warnings", "-l", page], env=env)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        words = result.stdout.split()
        for word in FUNCTION_KEYS + ("--help", "--version", "--", "quillbox.ini", "XDG_CONFIG_HOME",
                                     "XDG_STATE_HOME", "Recover", "Discard", "Later", "Reload", "Ignore"):
            with self.subTest(word=word):
                self.assertTrue(any(w.strip(",.()") == word for w in words), word)
        headings = [line for line in result.stdout.splitlines() if line[:1].isalpha()]
        for heading in ("FIND", "UNDO", "BARS", "RECOVERY", "FILES", "ENVIRONMENT", "COPYRIGHT"):
            with self.subTest(heading=heading):
                self.assertIn(heading, headings)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    InstalledTreeTest.cmake, InstalledTreeTest.build_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
