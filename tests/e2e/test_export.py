# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: exporting a note, from the command line without a display and
from the menu through the real export dialog, read back as a user's tools
read it: pdftotext and an HTML parser."""

import html.parser
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import QuillaryTestCase, note_bytes  # noqa: E402

SECTIONS = [
    ("Plans & <ideas>", ["first line", "", "if a < b && \"c\" > d"]),
    ("Empty", []),
    ("Caf\u00e9", ["last line \u6f22"]),
]


class PageParts(html.parser.HTMLParser):
    """The headings, the texts and the contents' links of an exported page, in order."""

    def __init__(self):
        super().__init__()
        self.parts = []  # (kind, text, anchor)
        self._open = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("h1", "h2"):
            self._open = [tag, "", attrs.get("id")]
        elif tag == "div" and attrs.get("class") == "text":
            self._open = ["text", "", None]
        elif tag == "a":
            self._open = ["link", "", attrs.get("href")]

    def handle_data(self, data):
        if self._open:
            self._open[1] += data

    def handle_endtag(self, tag):
        if self._open and tag in ("h1", "h2", "div", "a"):
            self.parts.append(tuple(self._open))
            self._open = None


def pdf_lines(path):
    """The PDF's lines as pdftotext reads them, blank ones left out; none while it cannot read the file."""
    result = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True)
    if result.returncode != 0:
        return []
    return [line.strip() for line in result.stdout.replace("\f", "\n").split("\n") if line.strip()]


class WithoutDisplayTest(unittest.TestCase):
    """quillary --export FORMAT NOTE OUT: no window, no display."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillary-export-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder])
        self.note = os.path.join(self.folder, "Work notes.qlet")
        with open(self.note, "wb") as handle:
            handle.write(note_bytes(SECTIONS))

    def export(self, fmt, note, out):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        return subprocess.run([QuillaryTestCase.binary, "--export", fmt, note, out], cwd=self.folder, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)

    def test_pdf_holds_every_section_in_order(self):
        out = os.path.join(self.folder, "out.pdf")
        result = self.export("pdf", self.note, out)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(pdf_lines(out), ["Work notes", "Plans & <ideas>", "first line", "if a < b && \"c\" > d",
                                          "Empty", "Caf\u00e9", "last line \u6f22", "1"], "and the page's number")

    def test_html_parses_back_to_contents_headings_and_texts(self):
        out = os.path.join(self.folder, "out.html")
        result = self.export("html", self.note, out)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        parser = PageParts()
        with open(out, encoding="utf-8") as handle:
            parser.feed(handle.read())
        links = [("link", name, "#section-%d" % (i + 1)) for i, (name, _) in enumerate(SECTIONS)]
        body = []
        for i, (name, lines) in enumerate(SECTIONS):
            body.append(("h2", name, "section-%d" % (i + 1)))
            if lines:
                body.append(("text", "\n".join(lines), None))
        self.assertEqual(parser.parts, [("h1", "Work notes", None)] + links + body)

    def test_markdown_and_plain_text(self):
        for fmt, begins in (("md", "# Work notes\n\n## Plans \\& \\<ideas\\>\n\nfirst line\n\nif a \\< b"),
                            ("txt", "Work notes\n==========\n\nPlans & <ideas>\n---------------\nfirst line\n\n")):
            with self.subTest(format=fmt):
                out = os.path.join(self.folder, "out." + fmt)
                result = self.export(fmt, self.note, out)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                with open(out, encoding="utf-8") as handle:
                    self.assertTrue(handle.read().startswith(begins))

    def test_a_failure_prints_the_error_boxs_text_and_exits_one(self):
        missing_note = os.path.join(self.folder, "missing.qlet")
        into_missing_folder = os.path.join(self.folder, "gone", "out.html")
        for fmt, note, out, message in (
                ("html", missing_note, os.path.join(self.folder, "a.html"), "File not found."),
                ("pdf", missing_note, os.path.join(self.folder, "a.pdf"), "File not found."),
                ("html", self.note, into_missing_folder, "Invalid filename."),
                ("pdf", self.note, into_missing_folder, "Invalid filename.")):
            with self.subTest(format=fmt, note=note, out=out):
                result = self.export(fmt, note, out)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", "quillary: %s\n" % message))
                self.assertFalse(os.path.exists(out))

    def test_a_wrong_export_exits_two_with_a_hint(self):
        for args in (["docx", self.note, "o.docx"], ["pdf", self.note]):
            with self.subTest(args=args):
                result = self.export(*args) if len(args) == 3 else subprocess.run(
                    [QuillaryTestCase.binary, "--export"] + args, capture_output=True, text=True, timeout=20)
                self.assertEqual(result.returncode, 2)
                self.assertIn("--export takes a format", result.stderr)


class FromTheMenuTest(QuillaryTestCase, unittest.TestCase):

    def test_export_dialog_proposes_the_notes_name_beside_it(self):
        self.write_bytes("note.qlet", note_bytes(SECTIONS))
        with self.running(self.path("note.qlet")) as app:
            app.wait_main_window()
            app.key("alt+m")
            menu = app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the menu")["wid"]
            self.xserver.xdotool("key", "x")
            app.wait_window(lambda i: not i["dialog"] and i["wid"] not in (app.main_wid, menu), "the export menu")
            self.xserver.xdotool("key", "h")
            dialog = app.wait_dialog("Export as HTML")
            app.key("Return", wid=dialog)
            app.wait_gone(dialog, "after Return")
            harness.wait_for(lambda: os.path.exists(self.path("note.html")), what="note.html")
            parser = PageParts()
            parser.feed(self.read_bytes("note.html").decode("utf-8"))
            self.assertEqual([p[1] for p in parser.parts if p[0] == "h2"], [name for name, _ in SECTIONS])

    def test_print_dialog_without_printers_prints_every_section_to_a_pdf_file(self):
        self.write_bytes("note.qlet", note_bytes(SECTIONS))
        # No print server, so no real printer: Qt's dialog offers its PDF
        # file, print.pdf in the current folder.
        env = {"HOME": self.workdir, "CUPS_SERVER": os.path.join(self.workdir, "no-cups-here")}
        with self.running(self.path("note.qlet"), env=env) as app:
            app.wait_main_window()
            app.key("ctrl+p")
            dialog = app.wait_dialog("Print")
            app.key("Return", wid=dialog)
            app.wait_gone(dialog, "after Return")
            printed = self.path("print.pdf")
            harness.wait_for(lambda: os.path.exists(printed) and pdf_lines(printed), what="print.pdf")
            self.assertEqual(pdf_lines(printed), ["note", "Plans & <ideas>", "first line", "if a < b && \"c\" > d",
                                                  "Empty", "Caf\u00e9", "last line \u6f22", "1"])

    def test_print_dialog_and_preview_come_and_go(self):
        self.write_bytes("note.qlet", note_bytes(SECTIONS))
        with self.running(self.path("note.qlet")) as app:
            app.wait_main_window()
            title = app.title()
            app.key("ctrl+p")
            dialog = app.wait_window(lambda i: i["dialog"] and i["wid"] != app.main_wid, "the print dialog")["wid"]
            app.key("Escape", wid=dialog)
            app.wait_gone(dialog, "after Escape")
            app.key("alt+m")
            menu = app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid, "the menu")["wid"]
            self.xserver.xdotool("key", "v")
            app.wait_gone(menu, "after choosing Print Preview")
            preview = app.wait_window(lambda i: i["wid"] != app.main_wid, "the print preview")["wid"]
            app.close_window(preview)
            app.wait_gone(preview, "after closing it")
            self.assertEqual(app.title(), title)


if __name__ == "__main__":
    harness.main()
