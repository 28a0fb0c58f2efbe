// SPDX-License-Identifier: GPL-3.0-or-later
// The application menu: its button at the toolbar's right end, its entries
// with their keys, what each entry does (what its button or key does), the
// key that opens it, and the key released after choosing an entry.
#include "document/about.h"
#include "document/keylist.h"
#include "windowfixture.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"

#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <map>
#include <set>

namespace quillary {
namespace {

// One entry as the user sees it: its text without the mnemonic's '&', its
// key, and whether it opens a submenu.
struct Entry {
    std::string text;
    std::string keys;
    // False by default, so the expected list spells it out for no entry but those that open a
    // submenu.
    bool submenu = false;
    bool operator==(const Entry &other) const
    {
        return text == other.text && keys == other.keys && submenu == other.submenu;
    }
};

// Prints an entry the way a failed comparison should read: the Zoom entry comes out as "Zoom" [] >
// with its empty key and its submenu mark.
std::ostream &operator<<(std::ostream &out, const Entry &e)
{
    return out << '"' << e.text << "\" [" << e.keys << ']' << (e.submenu ? " >" : "");
}

std::string shownText(const QAction *action)
{
    // Every '&' goes, wherever it stands, so "&New" is compared as "New" and a mnemonic can move
    // to another letter without touching the tables.
    return QString(action->text()).remove(QLatin1Char('&')).toStdString();
}

class AppMenuTest : public WindowTest
{
protected:
    QMenu *appMenu() const { return window->findChild<QMenu *>(QStringLiteral("mnuApp")); }

    // Presses `key` with `modifiers` in `control` and, when the menu opens,
    // lets `act` at it; closes it if `act` did not. False when no menu came.
    bool openMenuBy(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers,
                    const std::function<void(QMenu &)> &act = {})
    {
        bool shown = false;
        QTimer poll;
        // The check has to come from a timer, because the key press below does not return while
        // the menu is open. The ticks are delivered by the menu's own loop. When no menu opens,
        // the press returns by itself and the timer goes away with this function.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before `act` runs: the keys it sends may start another event loop, and a
            // further tick there would run `act` a second time.
            poll.stop();
            // Some other menu popping up counts as not shown, though it is still handed to `act`
            // and closed.
            shown = menu == appMenu();
            if (act)
                act(*menu);
            // An open menu would keep the key press below from ever returning.
            if (menu->isVisible())
                menu->close();
        });
        poll.start();
        control->setFocus();
        // The menu runs its own loop inside the key's press.
        QTest::keyClick(control, key, modifiers);
        return shown;
    }

    // Finds an entry by its shown text. A missing one is recorded as a failure and comes back as
    // null, which callers check before they use it.
    QAction *entry(QMenu &menu, const std::string &text) const
    {
        for (QAction *action : menu.actions())
            if (shownText(action) == text)
                return action;
        ADD_FAILURE() << "no entry " << text;
        return nullptr;
    }

    // Opens the menu with its key in `control` and chooses the entry `text`
    // with Enter, whose release then reaches `control`, as the window system
    // sends it to whatever has the focus once the menu has closed.
    void choose(const std::string &text, QWidget *control = nullptr)
    {
        control = control ? control : editor();
        const bool shown = openMenuBy(control, Qt::Key_M, Qt::AltModifier, [&](QMenu &menu) {
            QAction *action = entry(menu, text);
            if (!action)
                return;
            // Enter triggers the active entry, so the wanted one is made active first. The key is
            // pressed but not released here, since the release belongs to the control that has the
            // focus afterwards.
            menu.setActiveAction(action);
            QTest::keyPress(&menu, Qt::Key_Return);
        });
        // A fatal failure leaves this helper only; the test that called it goes on with its own
        // checks.
        ASSERT_TRUE(shown);
        // Quit leaves no visible window, and so no control that could get the release.
        if (window->isVisible())
            QTest::keyRelease(control, Qt::Key_Return);
    }

    std::vector<std::string> askedKinds() const
    {
        std::vector<std::string> kinds;
        for (const ScriptedPrompts::Question &q : prompts.asked)
            kinds.push_back(q.kind);
        return kinds;
    }

    // note.qlet, opened; its file lacks the last line end, so that a save shows.
    void openNote()
    {
        writeBytes(note, "A\r\na1\r\n% ====");
        document().openDocument(note);
    }

    // Declared before `note`, whose initialiser asks it for a path: members are initialised in the
    // order of their declaration.
    QTemporaryDir m_dir;
    const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
};

TEST_F(AppMenuTest, ButtonStandsLastAtTheToolbarsRightEndAndOpensTheMenuAtOnce)
{
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QToolButton *menuButton = button("btnMenu");
    ASSERT_NE(menuButton, nullptr);
    EXPECT_EQ(menuButton->parentWidget(), toolBar);
    // Left edges are compared, so the 100 pixels include the date button's own width as well as
    // the gap after it.
    EXPECT_GT(menuButton->x(), button("btnDateTime")->x() + 100) << "pushed away from the other buttons";
    EXPECT_GE(menuButton->geometry().right(), toolBar->contentsRect().right() - 8) << "at the right end";
    // With this mode a press opens the menu without delay and the button has no click action of
    // its own.
    EXPECT_EQ(menuButton->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(menuButton->menu(), appMenu());
    window->resize(900, 500);
    // The toolbar's rectangle is read again after the resize, so the button has to have moved
    // along with it.
    EXPECT_GE(menuButton->geometry().right(), toolBar->contentsRect().right() - 8) << "follows the window's width";
}

TEST_F(AppMenuTest, OpensUnderTheButtonWithinTheWindowsRightEdge)
{
    QToolButton *menuButton = button("btnMenu");
    // Kept within the available screen, because a menu that would reach past the screen's edge is
    // shifted to fit, and its edges would no longer line up with the button's.
    window->setGeometry(QRect(QPoint(10, 40), QSize(600, 400)).intersected(window->screen()->availableGeometry()));
    QRect shownAt;
    // The geometry is taken while the menu is open, as the helper closes it before it returns.
    const bool shown = openMenuBy(editor(), Qt::Key_M, Qt::AltModifier,
                                  [&](QMenu &menu) { shownAt = menu.geometry(); });
    ASSERT_TRUE(shown);
    // This point lies one pixel past the button's last one, while QRect::right() is the last pixel
    // itself, hence the + 1 below. A button at x 100 with width 20 gives 120, and a menu aligned
    // with it has right() 119.
    const QPoint buttonBottomRight = menuButton->mapToGlobal(QPoint(menuButton->width(), menuButton->height()));
    EXPECT_EQ(shownAt.right() + 1, buttonBottomRight.x()) << "right edges aligned";
    EXPECT_GE(shownAt.top(), buttonBottomRight.y() - 1) << "below the button";
    EXPECT_LE(shownAt.right(), window->geometry().right());
}

TEST_F(AppMenuTest, ListsEachCommandWithItsKey)
{
    // The order counts, as the two lists are compared element by element. Separators are skipped,
    // so their places in the menu are not checked.
    const std::vector<Entry> expected = {
        {"New", "Ctrl+N"},
        {"Open…", "Ctrl+O"},
        {"Recent notes", "", true},
        {"Save", "Ctrl+S"},
        {"Save As…", "Ctrl+Shift+S"},
        {"Export", "", true},
        {"Print…", "Ctrl+P"},
        {"Print Preview", ""},
        {"Find…", "Ctrl+F"},
        {"Replace…", "Ctrl+H"},
        {"Zoom", "", true},
        {"Font…", ""},
        {"Status line", ""},
        {"Spell checking", "", true},
        {"Keyboard shortcuts", ""},
        {"About Quillary", ""},
        {"Quit", "Ctrl+Q"},
    };
    std::vector<Entry> entries;
    for (QAction *action : appMenu()->actions()) {
        if (action->isSeparator())
            continue;
        entries.push_back({shownText(action), action->shortcut().toString(QKeySequence::NativeText).toStdString(),
                           action->menu() != nullptr});
        if (!action->shortcut().isEmpty()) {
            // Qt can leave shortcuts out of popup menus depending on the style, so having a key is
            // not enough: the entry must also ask for it to be shown.
            EXPECT_TRUE(action->isShortcutVisibleInContextMenu()) << shownText(action);
        }
    }
    EXPECT_EQ(entries, expected);
}

TEST_F(AppMenuTest, MnemonicsAreUnique)
{
    std::set<QChar> seen;
    for (QAction *action : appMenu()->actions()) {
        const QString text = action->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (action->isSeparator())
            continue;
        ASSERT_GE(at, 0) << shownText(action) << " has no mnemonic";
        // The letter after the first '&' is compared in lower case, as mnemonics ignore case:
        // "&Save" and "Re&set" would collide on 's'. The insertion reports false for a letter
        // already in the set.
        EXPECT_TRUE(seen.insert(text.at(at + 1).toLower()).second) << shownText(action);
    }
}

enum class Start { NewNote, Opened };

struct ChooseCase {
    // Becomes part of the test's name through RowName, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char *name;
    const char *entry;
    Start start;
    std::vector<std::string> asked; // answered as cancelled
    bool newNote = false;           // the opened note was replaced by a new one
    bool saved = false;             // note.qlet holds the note again
    bool findBarShown = false;
    bool closed = false;
};

// Fields left off the end of a row stay false. In the Save row the values after the entry and its
// start are no questions, newNote false and saved true.
const ChooseCase chooseCases[] = {
    {"new_starts_a_new_note", "New", Start::Opened, {}, true},
    {"open_shows_the_open_dialog", "Open…", Start::Opened, {"open"}},
    {"save_writes_the_note_to_its_file", "Save", Start::Opened, {}, false, true},
    {"save_as_shows_the_save_dialog", "Save As…", Start::Opened, {"save"}},
    {"print_shows_the_print_dialog", "Print…", Start::Opened, {"print"}},
    {"print_preview_shows_the_preview", "Print Preview", Start::Opened, {"preview"}},
    {"find_opens_the_find_bar", "Find…", Start::NewNote, {}, false, false, true},
    {"replace_opens_the_find_bar", "Replace…", Start::NewNote, {}, false, false, true},
    {"font_shows_the_font_dialog", "Font…", Start::NewNote, {"font"}},
    {"keyboard_shortcuts_shows_the_key_list", "Keyboard shortcuts", Start::NewNote, {"keys"}},
    {"about_shows_the_about_box", "About Quillary", Start::NewNote, {"about"}},
    {"quit_closes_the_window", "Quit", Start::Opened, {}, false, false, false, true},
};

class ChooseEntry : public AppMenuTest, public testing::WithParamInterface<ChooseCase> {};

TEST_P(ChooseEntry, DoesWhatItsButtonOrKeyDoes)
{
    const ChooseCase &row = GetParam();
    if (row.start == Start::Opened)
        openNote();
    // Each dialog gets one cancelled answer whatever the row. Answers left over do no harm, while
    // a question that finds its queue empty fails the test, so a dialog shown twice is noticed.
    prompts.openAnswers = {std::nullopt};
    prompts.saveAnswers = {std::nullopt};
    prompts.printAnswers = {std::nullopt};
    // One preview with no parts to lay out: the question is recorded and nothing is painted.
    prompts.previewParts = {{}};
    prompts.fontAnswers = {std::nullopt};
    choose(row.entry);
    EXPECT_EQ(askedKinds(), row.asked);
    // A note that was never opened has no file name either, so the start is part of the condition;
    // without it the NewNote rows would look replaced.
    EXPECT_EQ(row.start == Start::Opened && document().currentFileName().empty(), row.newNote);
    // Only a save adds the last line end. In the NewNote rows the file was never written, so it
    // reads as empty and counts as not saved.
    EXPECT_EQ(readBytes(note) == "A\r\na1\r\n% ====\r\n", row.saved);
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("findBar"))->isVisible(), row.findBarShown);
    EXPECT_EQ(!window->isVisible(), row.closed);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseEntry, testing::ValuesIn(chooseCases), RowName());

// Neither box needs a queued answer: the prompts keep what they are handed and return at once, so
// both entries can be chosen in turn before anything is checked.
TEST_F(AppMenuTest, AboutAndKeyboardShortcutsHandTheirTextsToTheBoxes)
{
    choose("About Quillary");
    choose("Keyboard shortcuts");
    ASSERT_EQ(prompts.abouts.size(), 1u);
    const AboutText &about = prompts.abouts[0];
    EXPECT_EQ(about.caption, "About Quillary");
    EXPECT_EQ(about.version, "Quillary 1.0.0.1"); // what --version prints first
    EXPECT_EQ(about.summary, "Edit notes divided into named sections.");
    EXPECT_EQ(about.copyright, "Copyright \xC2\xA9 2026 The Quillary developers");
    EXPECT_EQ(about.licence,
              "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
              "General Public License as published by the Free Software Foundation, either version 3 of the "
              "License, or (at your option) any later version.");
    ASSERT_EQ(prompts.keyLists.size(), 1u);
    // Compares the number of groups only; the keys in them are the next test's matter.
    EXPECT_EQ(prompts.keyLists[0].size(), keyList().size());
}

// The list the keyboard shortcuts box shows names every key the window binds.
TEST_F(AppMenuTest, KeyListNamesEveryKeyTheWindowBinds)
{
    std::set<std::string> listed;
    for (const KeyGroup &group : keyList()) {
        for (const KeyRow &row : group.rows) {
            // One row may name several keys: "Ctrl+A, Ctrl+B" would enter the set as two.
            for (const QString &keys : QString::fromStdString(row.keys).split(QStringLiteral(", ")))
                listed.insert(keys.toStdString());
        }
    }
    // Listed by hand, as the search below finds QShortcut objects and no keys handled in another
    // way. A key bound here without such an object has to be added to this set.
    std::set<std::string> bound = {"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F12"};
    for (QShortcut *shortcut : window->findChildren<QShortcut *>())
        bound.insert(shortcut->key().toString(QKeySequence::PortableText).toStdString());
    // Checked in one direction: a key that is listed but not bound passes.
    for (const std::string &keys : bound)
        EXPECT_EQ(listed.count(keys), 1u) << keys << " is bound but not listed";
}

struct StateCase {
    const char *name;
    Start start;
    bool saveEnabled;
    bool recentEnabled;
};

const StateCase stateCases[] = {
    {"new_note_has_no_file_to_save_to_and_no_recent_notes", Start::NewNote, false, false},
    {"opened_note_can_be_saved_and_is_a_recent_note", Start::Opened, true, true},
};

class EntryStates : public AppMenuTest, public testing::WithParamInterface<StateCase> {};

TEST_P(EntryStates, FollowTheirButtons)
{
    const StateCase &row = GetParam();
    if (row.start == Start::Opened)
        openNote();
    // The button is checked first and ends the test if it is wrong, so the entry's state below is
    // compared with one its button is known to have.
    ASSERT_EQ(button("btnSave")->isEnabled(), row.saveEnabled);
    // Filled while the menu is open and checked once it has closed.
    std::map<std::string, bool> enabled;
    ASSERT_TRUE(openMenuBy(editor(), Qt::Key_M, Qt::AltModifier, [&](QMenu &menu) {
        for (QAction *action : menu.actions())
            enabled[shownText(action)] = action->isEnabled();
    }));
    EXPECT_EQ(enabled["Save"], row.saveEnabled);
    EXPECT_EQ(enabled["Recent notes"], row.recentEnabled);
    // An entry missing from the menu reads as false from the map and so fails here too.
    for (const char *always : {"New", "Open…", "Save As…", "Find…", "Replace…", "Keyboard shortcuts", "About Quillary", "Quit"})
        EXPECT_TRUE(enabled[always]) << always;
}

INSTANTIATE_TEST_SUITE_P(Table, EntryStates, testing::ValuesIn(stateCases), RowName());

TEST_F(AppMenuTest, RecentNotesIsTheOpenButtonsListAndOpensTheNoteChosen)
{
    openNote();
    // Leaves the note without a file name, so that the name found at the end can only come from
    // the recent entry.
    click("btnNew");
    ASSERT_TRUE(document().currentFileName().empty());
    QMenu *recent = nullptr;
    ASSERT_TRUE(openMenuBy(editor(), Qt::Key_M, Qt::AltModifier, [&](QMenu &menu) {
        QAction *action = entry(menu, "Recent notes");
        if (!action)
            return;
        recent = action->menu();
        menu.setActiveAction(action);
        QTest::keyClick(&menu, Qt::Key_Right); // opens the submenu on its first entry
        // Enter is sent only once the submenu is really the open popup. Otherwise the test goes on
        // to the checks below, which then fail.
        if (QApplication::activePopupWidget() == recent)
            QTest::keyClick(recent, Qt::Key_Return);
    }));
    // The very same menu object, not a second one with equal entries.
    EXPECT_EQ(recent, button("btnOpen")->menu());
    EXPECT_EQ(document().currentFileName(), note);
}

enum class Control { Editor, List };

struct OpenCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Control control;
    bool opens;
};

const OpenCase openCases[] = {
    {"alt_m_in_the_editor", Qt::Key_M, Qt::AltModifier, Control::Editor, true},
    {"alt_m_in_the_list", Qt::Key_M, Qt::AltModifier, Control::List, true},
    {"f1_stays_inert", Qt::Key_F1, Qt::NoModifier, Control::Editor, false},
    {"f9_stays_inert", Qt::Key_F9, Qt::NoModifier, Control::Editor, false},
    {"f10_stays_inert", Qt::Key_F10, Qt::NoModifier, Control::Editor, false},
    {"f10_stays_inert_in_the_list", Qt::Key_F10, Qt::NoModifier, Control::List, false},
    {"shift_f10_stays_inert", Qt::Key_F10, Qt::ShiftModifier, Control::Editor, false},
    {"f11_stays_inert", Qt::Key_F11, Qt::NoModifier, Control::Editor, false},
    {"plain_m_is_typed", Qt::Key_M, Qt::NoModifier, Control::Editor, false},
};

class OpenWithKey : public AppMenuTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWithKey, OpensTheMenuOrLeavesItShut)
{
    const OpenCase &row = GetParam();
    // The cast gives both branches one type, as the editor and the list are different widget
    // classes.
    QWidget *control = row.control == Control::Editor ? static_cast<QWidget *>(editor()) : list();
    const std::string captionBefore = caption();
    const bool opened = openMenuBy(control, row.key, row.modifiers);
    EXPECT_EQ(opened, row.opens);
    // The menu was closed without choosing anything, so no row may have led to a question or,
    // below, to another section.
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(document().sections().size(), 1u);
    // Rows with M are left out, because a plain M is typed into the note and the caption may
    // change with it.
    if (row.key != Qt::Key_M) {
        EXPECT_EQ(caption(), captionBefore) << "a function key did something";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OpenWithKey, testing::ValuesIn(openCases), RowName());

// Enter released in the list loads the selected section; the Enter that
// chose an entry is released there too, and must not.
TEST_F(AppMenuTest, EnterThatChoseAnEntryIsNotAlsoTheListsEnter)
{
    document().newSection(); // the second section, loaded
    clickItem(0);            // the first selected, not loaded
    // The loaded and the selected section must differ here, or a stray Enter would load what is
    // loaded already and go unnoticed.
    ASSERT_EQ(document().loadedSection(), 1);
    prompts.saveAnswers = {std::nullopt};
    choose("Save As…", list());
    EXPECT_EQ(askedKinds(), std::vector<std::string>{"save"});
    // Still the second section: had the list taken the release as its own Enter, the first would
    // be loaded now.
    EXPECT_EQ(document().loadedSection(), 1);
    // The list's own Enter still loads.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(document().loadedSection(), 0);
}

} // namespace
} // namespace quillary
