# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end: typed and unsaved work is never lost without a question, whether
another note is started or opened, another section is loaded or one deleted,
a kept snapshot is recovered, a change on disk is ignored, or the note is
written to another file."""

import os
import re
import signal
import sys
import unittest

from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import CANCEL, NO, STAMP, QuillaryTestCase, note_bytes, wait_for  # noqa: E402

# The mnemonic rather than Return: a Return's release would reach the window
# after the box has gone, and in the list it loads the selected section.
YES = ("alt+y",)
# The overwrite question's default button is No.
DEFAULT = ("Return",)

ORIGINAL = [("First", ["alpha"]), ("Second", ["beta"]), ("Third", ["gamma"])]
CAPTION = "Quillary - note.qlet [First]"
TYPED = "typed words"
MORE = "more words"
FRESH = r"Quillary -  \[(%s)\]" % STAMP
# An old time stamp on the file shows up any rewrite, even one of the same bytes.
OLD_MTIME_NS = 1_000_000_000 * 10**9
# Past the program's pause before a snapshot, with room for a slow machine.
SNAPSHOT_WAIT = 15.0

# Places in the window's own coordinates, for its default size: the middle of
# the first two toolbar buttons, and of the section list's first row (the list
# starts below the 29-pixel toolbar, one 13-pixel row per item).
NEW_BUTTON = (15, 15)
OPEN_BUTTON = (39, 15)
LIST_X, FIRST_ROW_Y, ROW_HEIGHT = 40, 36, 13
# The changed-on-disk bar's Ignore button sits at the bar's right end, just
# below the toolbar: counted from the window's right edge.
IGNORE_FROM_RIGHT, IGNORE_Y = 47, 42
# Well below the editor's few lines: a click there puts the caret at the end.
EDITOR = (400, 400)


def with_lines(sections, name, *lines):
    """sections with lines added to the one called name."""
    return [(n, body + list(lines) if n == name else body) for n, body in sections]


def press(*keys):
    return lambda app: app.key(*keys)


def click(app, x, y, count=1):
    app.focus()
    for step in (("mousemove", "--window", app.main_wid, x, y),
                 ("click", "--repeat", count, "--delay", 80, 1)):
        result = app.xserver.xdotool(*step)
        if result.returncode != 0:
            raise harness.HarnessTimeout("xdotool %s failed: %s" % (step[0], result.stderr.strip()))


def click_row(app, row, count=1):
    click(app, LIST_X, FIRST_ROW_Y + row * ROW_HEIGHT, count)


def click_new_button(app):
    click(app, *NEW_BUTTON)


def open_from_recent_menu(app):
    """Hold the Open button down until its menu shows, then choose the second note:
    the first is the one open since the start, the second the one remembered before."""
    left, top, _, _ = app.xserver.client_geometry(app.main_wid)
    app.focus()
    app.xserver.xdotool("mousemove", "--sync", left + OPEN_BUTTON[0], top + OPEN_BUTTON[1])
    app.xserver.xdotool("mousedown", "1")
    menu = app.wait_window(lambda i: not i["dialog"] and i["wid"] != app.main_wid
                           and "_NET_WM_WINDOW_TYPE_TOOLTIP" not in i["types"], "the recent notes menu")
    app.xserver.xdotool("mouseup", "1")
    # The menu holds the keyboard.
    app.xserver.xdotool("key", "--delay", "50", "Down", "Down", "Return")
    app.wait_gone(menu["wid"], "after choosing the note")


WAYS_TO_START_OR_OPEN = [
    ("Ctrl+N", press("ctrl+n")),
    ("the New button", click_new_button),
    ("F3", press("F3")),
    ("Ctrl+O", press("ctrl+o")),
    ("the recent notes menu", open_from_recent_menu),
]


class UnsavedWorkCase(QuillaryTestCase):

    def write_note(self, name="note.qlet", sections=ORIGINAL):
        self.write_bytes(name, note_bytes(sections))
        os.utime(self.path(name), ns=(OLD_MTIME_NS, OLD_MTIME_NS))

    def assert_untouched(self, name="note.qlet", sections=ORIGINAL):
        self.assertEqual(self.read_bytes(name), note_bytes(sections))
        self.assertEqual(os.stat(self.path(name)).st_mtime_ns, OLD_MTIME_NS, "%s was rewritten" % name)

    def open_note(self, name="note.qlet", caption=CAPTION, **options):
        app = self.launch(name, **options)
        app.wait_main_window()
        app.wait_title_equal(caption)
        return app

    def type_into(self, app, text, caption):
        app.type_text(text)
        app.wait_title_equal(caption)

    def type_and_accept(self, app, text, caption):
        """Type text on a line of its own, accept it; caption is the one without marks."""
        self.type_into(app, text, caption + " ...")
        app.key("F4")
        app.wait_title_equal(caption + " *")

    def question(self, app, why):
        """The program's question box, which must come now; returns its window."""
        try:
            return app.wait_dialog("Quillex")
        except harness.HarnessTimeout as problem:
            self.fail("no question %s\n%s" % (why, problem))

    def answer(self, app, box, keys):
        app.key(*keys, wid=box)
        app.wait_gone(box, "after %s" % " ".join(keys))

    def ask_and_answer(self, app, keys, why):
        self.answer(app, self.question(app, why), keys)

    def other_dialogs(self, app, box):
        return [w for w in app.windows() if w["dialog"] and w["wid"] != box]

    def remember_recent(self, name):
        """The recent notes menu offers name (in the work folder) at the start."""
        with open(os.path.join(os.path.dirname(self.program), "quillbox.ini"), "wb") as handle:
            handle.write(b"[RecentNotes]\r\nFile1=" + self.path(name).encode() + b"\r\n")

    def open_through_dialog(self, app, name):
        dialog = app.wait_dialog("Open")
        app.type_text(self.path(name), wid=dialog)
        app.key("Return", wid=dialog)
        app.wait_gone(dialog, "after Return")

    def save_through_dialog(self, app, name):
        dialog = app.wait_dialog("Save As")
        # The dialog starts in the working folder and adds the note suffix.
        app.type_text(name, wid=dialog)
        app.key("Return", wid=dialog)
        app.wait_gone(dialog, "after Return")


class NewAndOpenTest(UnsavedWorkCase, unittest.TestCase):

    def test_new_asks_to_save_an_unsaved_note_and_cancel_keeps_it(self):
        self.write_note()
        app = self.open_note()
        self.type_and_accept(app, TYPED, CAPTION)
        app.key("ctrl+n")
        self.ask_and_answer(app, CANCEL, "about the unsaved note")
        self.assertEqual(app.title(), CAPTION + " *")
        self.assert_untouched()
        app.key("ctrl+n")
        self.ask_and_answer(app, YES, "about the unsaved note")
        app.wait_title_match(FRESH)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED)))

    def test_every_way_to_start_or_open_a_note_asks_first_and_cancel_keeps_everything(self):
        self.write_note()
        self.write_note("other.qlet", [("Other", [])])
        self.remember_recent("other.qlet")
        app = self.open_note()
        self.type_and_accept(app, TYPED, CAPTION)
        for stage in ("unsaved", "unsaved and unaccepted"):
            if stage != "unsaved":
                app.key("Return")
                self.type_into(app, MORE, CAPTION + " * ...")
            caption = app.title()
            for label, way in WAYS_TO_START_OR_OPEN:
                why = "before %s with the note %s" % (label, stage)
                way(app)
                box = self.question(app, why)
                # Asked before anything else: no file dialog behind the box.
                self.assertEqual(self.other_dialogs(app, box), [], "%s\n%s" % (why, app.describe()))
                self.answer(app, box, CANCEL)
                self.assertEqual(app.title(), caption, why)
                self.assert_untouched()
                self.assert_untouched("other.qlet", [("Other", [])])
        # The editor still holds everything typed.
        app.key("F4")
        app.wait_title_equal(CAPTION + " *")
        app.key("F2")
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED, MORE)))

    def unsaved_and_unaccepted(self):
        self.write_note()
        self.write_note("other.qlet", [("Other", ["elsewhere"])])
        app = self.open_note()
        self.type_and_accept(app, TYPED, CAPTION)
        app.key("Return")
        self.type_into(app, MORE, CAPTION + " * ...")
        return app

    def test_open_with_no_to_both_questions_drops_the_work_then_shows_the_dialog(self):
        app = self.unsaved_and_unaccepted()
        app.key("F3")
        self.ask_and_answer(app, NO, "whether to accept")
        self.ask_and_answer(app, NO, "whether to save")
        self.open_through_dialog(app, "other.qlet")
        app.wait_title_equal("Quillary - %s [Other]" % self.path("other.qlet"))
        self.assert_untouched()

    def test_open_from_the_recent_menu_asks_to_accept_then_to_save(self):
        self.remember_recent("other.qlet")
        app = self.unsaved_and_unaccepted()
        open_from_recent_menu(app)
        # Asked the other way round, these answers would keep the file as it is.
        self.ask_and_answer(app, NO, "whether to accept")
        self.ask_and_answer(app, YES, "whether to save")
        app.wait_title_equal("Quillary - %s [Other]" % self.path("other.qlet"))
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED)))

    def test_only_what_would_be_lost_is_asked_about(self):
        self.write_note()
        app = self.open_note()
        # Nothing to lose: no question at all.
        app.key("ctrl+n")
        app.wait_title_match(FRESH)
        app.key("F3")
        self.open_through_dialog(app, "note.qlet")
        app.wait_title_equal("Quillary - %s [First]" % self.path("note.qlet"))
        # Typing alone leaves the note saved: dropping it asks nothing more.
        self.type_into(app, TYPED, "Quillary - %s [First] ..." % self.path("note.qlet"))
        app.key("ctrl+n")
        self.ask_and_answer(app, NO, "whether to accept")
        app.wait_title_match(FRESH)
        self.assert_untouched()

    def test_yes_to_accepting_into_a_saved_note_asks_to_save_it_too(self):
        self.write_note()
        app = self.open_note()
        self.type_into(app, TYPED, CAPTION + " ...")
        app.key("ctrl+n")
        self.ask_and_answer(app, YES, "whether to accept")
        # Accepting would leave the note unsaved: dropping it then is asked about as well.
        self.ask_and_answer(app, CANCEL, "whether to save")
        self.assertEqual(app.title(), CAPTION + " ...")
        self.assert_untouched()
        app.key("ctrl+n")
        self.ask_and_answer(app, YES, "whether to accept")
        self.ask_and_answer(app, YES, "whether to save")
        app.wait_title_match(FRESH)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED)))


class LoadAnotherSectionTest(UnsavedWorkCase, unittest.TestCase):
    """Loading a section asks first about the text typed into the loaded one,
    and Yes puts it there, even with another item selected."""

    def load_third_by_enter(self, app):
        click_row(app, 2)  # a single click only selects
        app.key("Return")

    def load_third_by_double_click(self, app):
        click_row(app, 2, count=2)

    def ways_to_load(self):
        """(name, action, whether it adds a section); each loads another section."""
        return [
            ("Enter", self.load_third_by_enter, False),
            ("double-click", self.load_third_by_double_click, False),
            ("F7", press("F7"), True),
        ]

    def start_typing(self, app):
        app.wait_main_window()
        app.wait_title_equal(CAPTION)
        self.type_into(app, TYPED, CAPTION + " ...")

    def loaded_after_answer(self, app, adds_section):
        """The section loaded now and the note's sections besides those typed into."""
        if not adds_section:
            return "Third", []
        pattern = r"Quillary - note\.qlet \[(%s)\] \*" % STAMP
        stamp = re.fullmatch(pattern, app.wait_title_match(pattern)).group(1)
        return stamp, [(stamp, [])]

    def accept_and_save(self, app, section, expected):
        # What was loaded goes back unchanged: the editor holds that section now.
        app.key("F4")
        app.wait_title_equal("Quillary - note.qlet [%s] *" % section)
        app.key("F2")
        app.wait_title_equal("Quillary - note.qlet [%s]" % section)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(expected))

    def test_cancel_keeps_the_loaded_section_and_yes_accepts_into_it_even_with_another_selected(self):
        for label, load, adds_section in self.ways_to_load():
            self.write_note()
            with self.subTest(label), self.running("note.qlet") as app:
                self.start_typing(app)
                load(app)
                self.ask_and_answer(app, CANCEL, "before loading by %s" % label)
                # The loaded section is the selected one again: F4 puts the text there.
                app.key("F4")
                app.wait_title_equal(CAPTION + " *")
                click(app, *EDITOR)
                app.key("Return")
                self.type_into(app, MORE, CAPTION + " * ...")
                load(app)
                self.ask_and_answer(app, YES, "before loading by %s" % label)
                section, added = self.loaded_after_answer(app, adds_section)
                # The cancelled F7 added no section.
                self.accept_and_save(app, section, with_lines(ORIGINAL, "First", TYPED, MORE) + added)

    def test_no_drops_the_typed_text_and_loads(self):
        for label, load, adds_section in self.ways_to_load():
            self.write_note()
            with self.subTest(label), self.running("note.qlet") as app:
                self.start_typing(app)
                load(app)
                self.ask_and_answer(app, NO, "before loading by %s" % label)
                section, added = self.loaded_after_answer(app, adds_section)
                self.accept_and_save(app, section, ORIGINAL + added)


class DeleteSectionTest(UnsavedWorkCase, unittest.TestCase):

    def test_deleting_another_section_leaves_the_typed_text_for_the_loaded_one(self):
        self.write_note()
        app = self.open_note()
        # Load Third, so that the deletion moves it up the list.
        app.key("Tab")  # to the list
        app.key("Down", "Down", "Return")
        app.wait_title_equal("Quillary - note.qlet [Third]")
        app.key("shift+Tab")  # back to the editor
        self.type_into(app, TYPED, "Quillary - note.qlet [Third] ...")
        app.key("Tab")
        app.key("Up")  # selects Second only
        app.key("F8")
        self.ask_and_answer(app, YES, "before deleting")
        app.wait_title_equal("Quillary - note.qlet * ...")
        click_row(app, 1)  # Third, selected again
        app.key("F4")
        app.wait_title_equal("Quillary - note.qlet [Third] *")
        app.key("F2")
        app.wait_title_equal("Quillary - note.qlet [Third]")
        self.assertEqual(self.read_bytes("note.qlet"),
                         note_bytes([("First", ["alpha"]), ("Third", ["gamma", TYPED])]))

    def test_undoing_the_deletion_of_the_loaded_section_brings_back_the_typed_text(self):
        self.write_note()
        app = self.open_note()
        self.type_into(app, TYPED, CAPTION + " ...")
        app.key("Tab")
        app.key("F8")
        self.ask_and_answer(app, YES, "before deleting")
        app.wait_title_match(r"Quillary - note\.qlet \*( \.\.\.)?")
        app.key("ctrl+z")
        # Back to the saved note, with the text typed into First.
        app.wait_title_equal(CAPTION + " ...")
        app.key("F4")
        app.wait_title_equal(CAPTION + " *")
        app.key("F2")
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED)))


class RecoverySnapshotCase(UnsavedWorkCase):

    def setUp(self):
        super().setUp()
        self.use_private_state_folder()

    def snapshots_holding(self, text):
        try:
            names = [n for n in os.listdir(self.recovery) if not n.startswith(".")]
        except FileNotFoundError:
            return []
        holding = []
        for name in names:
            try:
                with open(os.path.join(self.recovery, name), "rb") as handle:
                    if text.encode() in handle.read():
                        holding.append(name)
            except FileNotFoundError:
                pass
        return holding

    def wait_snapshot_holding(self, text):
        return wait_for(lambda: self.snapshots_holding(text), SNAPSHOT_WAIT,
                        lambda: "snapshots in %s: %r" % (self.recovery, os.listdir(self.recovery)
                                                          if os.path.isdir(self.recovery) else None),
                        "a snapshot holding %r" % text)

    def crash_with_typed_note(self, name, caption, cwd=None):
        """A run with name open, typing accepted but unsaved, killed once it was kept."""
        app = self.open_note(name, caption, cwd=cwd, env=self.env)
        self.type_and_accept(app, TYPED, caption)
        self.wait_snapshot_holding(TYPED)
        os.kill(app.pid, signal.SIGKILL)
        app.wait_exit()


class RecoverTest(RecoverySnapshotCase, unittest.TestCase):

    def test_recover_asks_about_the_open_notes_work_first(self):
        self.write_note()
        self.crash_with_typed_note("note.qlet", CAPTION)
        other = [("Other", ["elsewhere"])]
        self.write_note("other.qlet", other)
        app = self.open_note("other.qlet", "Quillary - other.qlet [Other]", env=self.env)
        self.type_and_accept(app, MORE, "Quillary - other.qlet [Other]")
        app.key("Return")
        self.type_into(app, "last line", "Quillary - other.qlet [Other] * ...")
        self.wait_snapshot_holding("last line")

        app.key("alt+r")
        self.ask_and_answer(app, CANCEL, "before recovering over unaccepted text")
        self.assertEqual(app.title(), "Quillary - other.qlet [Other] * ...")
        self.assertNotEqual(self.snapshots_holding("last line"), [], "this run's own snapshot went")
        self.assert_untouched("other.qlet", other)

        app.key("alt+r")
        self.ask_and_answer(app, YES, "whether to accept")
        self.ask_and_answer(app, YES, "whether to save")
        app.wait_title_match(r"Quillary - (.*/)?note\.qlet \[First\] \*")
        self.assertEqual(self.read_bytes("other.qlet"), note_bytes([("Other", ["elsewhere", MORE, "last line"])]))

    def test_a_recovered_note_saves_to_its_own_file_from_any_working_folder(self):
        first, second = self.path("A"), self.path("B")
        os.mkdir(first)
        os.mkdir(second)
        self.write_note(os.path.join("A", "notes.qlet"))
        self.crash_with_typed_note("notes.qlet", "Quillary - notes.qlet [First]", cwd=first)
        app = self.launch(cwd=second, env=self.env)
        app.wait_main_window()
        app.wait_title_match(FRESH)
        app.key("alt+r")
        app.wait_title_match(r"Quillary - (.*/)?notes\.qlet \[First\] \*")
        app.key("ctrl+s")
        app.wait_title_match(r"Quillary - (.*/)?notes\.qlet \[First\]")
        self.assertEqual(self.read_bytes(os.path.join("A", "notes.qlet")),
                         note_bytes(with_lines(ORIGINAL, "First", TYPED)))
        self.assertEqual(os.listdir(second), [])


class ChangedOnDiskTest(UnsavedWorkCase, unittest.TestCase):

    def pixel(self, app, x, y):
        data = app.xserver._window(app.main_wid).get_image(x, y, 1, 1, X.ZPixmap, 0xffffffff).data
        return bytes(data[:3])

    def test_ignore_hides_the_bar_but_saving_still_asks_before_overwriting(self):
        self.write_note()
        app = self.open_note()
        self.type_and_accept(app, TYPED, CAPTION)
        theirs = note_bytes([("First", ["written elsewhere"])])
        self.write_bytes("note.qlet", theirs)

        _, _, width, height = self.xserver.client_geometry(app.main_wid)
        ignore = (width - IGNORE_FROM_RIGHT, IGNORE_Y)
        # Without the bar the editor's empty background is there.
        editor = self.pixel(app, ignore[0], height - 20)
        app.focus()
        wait_for(lambda: self.pixel(app, *ignore) != editor, describe=app.describe, what="the changed-on-disk bar")
        click(app, *ignore)
        wait_for(lambda: self.pixel(app, *ignore) == editor, describe=app.describe, what="the bar to go")

        app.key("F2")
        self.ask_and_answer(app, DEFAULT, "before overwriting the other program's change")
        self.assertEqual(self.read_bytes("note.qlet"), theirs)
        self.assertEqual(app.title(), CAPTION + " *")
        app.key("F2")
        self.ask_and_answer(app, YES, "before overwriting the other program's change")
        app.wait_title_equal(CAPTION)
        self.assertEqual(self.read_bytes("note.qlet"), note_bytes(with_lines(ORIGINAL, "First", TYPED)))


class SaveToAnotherFileTest(UnsavedWorkCase, unittest.TestCase):

    def test_save_as_writes_a_copy_and_the_note_stays_unsaved(self):
        self.write_note()
        app = self.open_note()
        self.type_and_accept(app, TYPED, CAPTION)
        app.key("F12")
        self.save_through_dialog(app, "copy")
        changed = note_bytes(with_lines(ORIGINAL, "First", TYPED))
        wait_for(lambda: os.path.exists(self.path("copy.qlet")), describe=app.describe, what="copy.qlet")
        self.assertEqual(self.read_bytes("copy.qlet"), changed)
        self.assert_untouched()
        app.close_window()
        box = self.question(app, "about the note still unsaved")
        self.assertEqual(app.title(), CAPTION + " *")
        # Yes saves the note's own file, the one the question is about.
        self.answer(app, box, YES)
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.read_bytes("note.qlet"), changed)

    def accept_into_new_note(self, app):
        """app shows a new note; type into it and accept; returns the section's name."""
        app.wait_main_window()
        stamp = re.fullmatch(FRESH, app.wait_title_match(FRESH)).group(1)
        self.type_and_accept(app, TYPED, "Quillary -  [%s]" % stamp)
        return stamp

    def save_with_key(self, app, stamp, key):
        app.key(key)
        self.save_through_dialog(app, "kept")

    def save_before_opening(self, app, stamp):
        # Cancelling the save dialog first leaves everything as it was.
        app.key("ctrl+o")
        self.ask_and_answer(app, YES, "about the unsaved new note")
        app.answer_box("Save As", CANCEL)
        self.assertEqual(app.title(), "Quillary -  [%s] *" % stamp)
        self.assertEqual([w for w in app.windows() if w["dialog"]], [], app.describe())
        self.assertEqual(os.listdir(self.workdir), [])
        app.key("ctrl+o")
        self.ask_and_answer(app, YES, "about the unsaved new note")
        self.save_through_dialog(app, "kept")
        app.answer_box("Open", CANCEL)

    def test_saving_a_new_note_binds_it_to_the_chosen_file(self):
        ways = [
            ("F2", lambda app, stamp: self.save_with_key(app, stamp, "F2")),
            ("Ctrl+S", lambda app, stamp: self.save_with_key(app, stamp, "ctrl+s")),
            ("F12", lambda app, stamp: self.save_with_key(app, stamp, "F12")),
            ("Yes to saving before Open", self.save_before_opening),
        ]
        for label, save in ways:
            with self.subTest(label):
                if os.path.exists(self.path("kept.qlet")):
                    os.remove(self.path("kept.qlet"))
                with self.running() as app:
                    stamp = self.accept_into_new_note(app)
                    save(app, stamp)
                    bound = r"Quillary - (.*/)?kept\.qlet \[%s\]" % re.escape(stamp)
                    caption = app.wait_title_match(bound)
                    self.assertEqual(self.read_bytes("kept.qlet"), note_bytes([(stamp, [TYPED])]))
                    # Saved again straight to that file, and nothing left to ask about.
                    app.key("Return")
                    self.type_and_accept(app, MORE, caption)
                    app.key("F2")
                    app.wait_title_equal(caption)
                    self.assertEqual(self.read_bytes("kept.qlet"), note_bytes([(stamp, [TYPED, MORE])]))
                    app.close_window()
                    self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
