// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S and Ctrl+Q anywhere in the window:
// each acts once, on the press, with exactly its own modifiers, while the
// function keys keep acting on their release.
#include "windowfixture.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"

#include <QKeyEvent>

namespace quillary {
namespace {

// Sends one key stroke per table row to a window and compares what it led to: the questions asked,
// the current file name, the bytes on disk and whether the window still shows. For each row
// start() prepares the note, the test queues a cancelling answer for each expected question, and
// press() delivers the stroke. The answers have to be queued first, because the questions come up
// while the key events are being handled. A last test, without the table, checks where the buttons
// state their keys.
enum class Start {
    NewNote,     // a new note, nothing typed
    Opened,      // note.qlet opened, saved and accepted; the file then changed on disk
    OpenedTyped, // Opened with a key typed into the editor: not accepted
};

// PressOnly and HeldDown tell apart keys that act on the press, on a repeat or on the release,
// which Click alone cannot.
enum class Stroke {
    Click,     // pressed and released
    PressOnly, // pressed, not yet released
    HeldDown,  // pressed, repeated twice by the keyboard, released
};

enum class Control { Editor, List };

// Rows fill the members by position, so a new member belongs at the end; the defaults let a row
// stop after the last value that matters to it.
struct KeyCase {
    const char *name;
    Start start;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> asked; // the questions, by kind; each is cancelled
    bool newNote = false;           // a new note replaced the opened one
    bool written = false;           // note.qlet holds the note again
    bool closed = false;
    Stroke stroke = Stroke::Click;
    Control control = Control::Editor;
};

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The three bools after the questions are newNote, written and closed. A Save As row expects the
// question but leaves written false, since the cancelled dialog must not touch note.qlet.
const KeyCase keyCases[] = {
    {"ctrl_n_starts_a_new_note", Start::Opened, Qt::Key_N, ctrl, {}, true},
    {"ctrl_n_offers_unaccepted_text_first", Start::OpenedTyped, Qt::Key_N, ctrl, {"yesnocancel"}},
    {"ctrl_o_shows_the_open_dialog", Start::Opened, Qt::Key_O, ctrl, {"open"}},
    {"ctrl_s_saves_a_named_note_to_its_file", Start::Opened, Qt::Key_S, ctrl, {}, false, true},
    {"ctrl_s_on_a_new_note_is_save_as_like_f2", Start::NewNote, Qt::Key_S, ctrl, {"save"}},
    {"ctrl_shift_s_is_save_as_also_for_a_named_note", Start::Opened, Qt::Key_S, ctrlShift, {"save"}},
    {"ctrl_q_closes_a_saved_note_at_once", Start::Opened, Qt::Key_Q, ctrl, {}, false, false, true},
    {"ctrl_q_asks_about_unaccepted_text_first", Start::OpenedTyped, Qt::Key_Q, ctrl, {"yesnocancel"}},
    {"ctrl_s_from_the_list", Start::Opened, Qt::Key_S, ctrl, {}, false, true, false, Stroke::Click, Control::List},
    {"ctrl_o_from_the_list", Start::Opened, Qt::Key_O, ctrl, {"open"}, false, false, false, Stroke::Click,
     Control::List},

    {"ctrl_s_acts_on_the_press", Start::NewNote, Qt::Key_S, ctrl, {"save"}, false, false, false,
     Stroke::PressOnly},
    {"ctrl_s_held_down_saves_once", Start::NewNote, Qt::Key_S, ctrl, {"save"}, false, false, false,
     Stroke::HeldDown},
    {"ctrl_o_held_down_asks_once", Start::Opened, Qt::Key_O, ctrl, {"open"}, false, false, false,
     Stroke::HeldDown},

    {"ctrl_shift_n_does_nothing", Start::Opened, Qt::Key_N, ctrlShift, {}},
    {"ctrl_alt_n_does_nothing", Start::Opened, Qt::Key_N, ctrlAlt, {}},
    {"ctrl_shift_o_does_nothing", Start::Opened, Qt::Key_O, ctrlShift, {}},
    {"ctrl_alt_s_does_nothing", Start::Opened, Qt::Key_S, ctrlAlt, {}},
    {"ctrl_alt_shift_s_does_nothing", Start::Opened, Qt::Key_S, ctrlShift | Qt::AltModifier, {}},
    {"ctrl_shift_q_does_nothing", Start::Opened, Qt::Key_Q, ctrlShift, {}},

    {"f2_still_acts_on_release", Start::NewNote, Qt::Key_F2, Qt::NoModifier, {"save"}},
    {"f2_does_nothing_until_released", Start::NewNote, Qt::Key_F2, Qt::NoModifier, {}, false, false, false,
     Stroke::PressOnly},
    {"ctrl_f2_is_still_f2", Start::Opened, Qt::Key_F2, ctrl, {}, false, true},
    {"ctrl_f3_is_still_f3", Start::Opened, Qt::Key_F3, ctrl, {"open"}},
    {"ctrl_shift_f12_is_still_f12", Start::Opened, Qt::Key_F12, ctrlShift, {"save"}},
};

class StandardKeys : public WindowTest, public testing::WithParamInterface<KeyCase>
{
protected:
    void start(Start from)
    {
        if (from == Start::NewNote)
            return;
        const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
        writeBytes(note, m_fileBytes);
        document().openDocument(note);
        // The typed letter stays unaccepted, which is what makes Ctrl+N and Ctrl+Q ask first.
        if (from == Start::OpenedTyped)
            type(QStringLiteral("x"));
    }

    void press(QWidget *target, const KeyCase &row)
    {
        target->setFocus();
        QTest::keyPress(target, row.key, row.modifiers);
        if (row.stroke == Stroke::PressOnly)
            return;
        if (row.stroke == Stroke::HeldDown) {
            for (int i = 0; i < 2; ++i) {
                // The same two steps as for a real key: the shortcuts are offered the stroke
                // first, and the widget gets a KeyPress only when none of them took it. The last
                // argument marks the stroke as an auto-repeat.
                if (qt_sendShortcutOverrideEvent(target, 0, row.key, row.modifiers, QString(), true))
                    continue;
                QKeyEvent repeated(QEvent::KeyPress, row.key, row.modifiers, QString(), true);
                QApplication::sendEvent(target, &repeated);
            }
        }
        // Ctrl+Q may have closed the window on the press, so the release goes only to a window
        // that still shows. For F2 this release is what acts.
        if (window && window->isVisible())
            QTest::keyRelease(target, row.key, row.modifiers);
    }

    // The kinds stay in the order asked and repeats are kept: had a held Ctrl+S acted twice, this
    // would give two "save" entries against the one expected.
    std::vector<std::string> askedKinds() const
    {
        std::vector<std::string> kinds;
        for (const ScriptedPrompts::Question &q : prompts.asked)
            kinds.push_back(q.kind);
        return kinds;
    }

    QTemporaryDir m_dir;
    const std::string m_noteBytes = "A\r\na1\r\n% ====\r\n";
    // The same note without the last line end, so that a save shows.
    const std::string m_fileBytes = "A\r\na1\r\n% ====";
};

TEST_P(StandardKeys, ActOnceWithExactlyTheirModifiers)
{
    const KeyCase &row = GetParam();
    start(row.start);
    // Each kind of question has its own queue of answers; std::nullopt stands for a cancelled file
    // dialog.
    for (const std::string &kind : row.asked) {
        if (kind == "open")
            prompts.openAnswers.push_back(std::nullopt);
        else if (kind == "save")
            prompts.saveAnswers.push_back(std::nullopt);
        else if (kind == "yesnocancel")
            prompts.yesNoCancelAnswers.push_back(Answer::Cancel);
    }
    QWidget *target = row.control == Control::Editor ? static_cast<QWidget *>(editor()) : list();
    press(target, row);
    EXPECT_EQ(askedKinds(), row.asked);
    if (row.start != Start::NewNote) {
        // Only a new note has no file name, so an empty name after an opened note means that it
        // was replaced.
        EXPECT_EQ(document().currentFileName().empty(), row.newNote);
        EXPECT_EQ(readBytes(m_dir.filePath(QStringLiteral("note.qlet")).toStdString()),
                  row.written ? m_noteBytes : m_fileBytes);
    }
    // Closing hides the window but leaves the object alive, so it can still be asked here.
    EXPECT_EQ(window->isVisible(), !row.closed);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardKeys, testing::ValuesIn(keyCases), RowName());

using StandardKeyHints = WindowTest;

TEST_F(StandardKeyHints, ButtonsTellTheirKeysBesideTheirHints)
{
    const std::tuple<const char *, const char *, const char *> expected[] = {
        {"btnNew", "New quillet", "Ctrl+N"},
        {"btnOpen", "Open quillet", "Ctrl+O"},
        {"btnSave", "Save active quillet", "Ctrl+S"},
        {"btnSaveAs", "Save active quillet as...", "Ctrl+Shift+S"},
    };
    // The keys stand in the accessible description alone; the tool tip must equal the hint, with
    // no keys added.
    for (const auto &[name, hint, keys] : expected) {
        EXPECT_EQ(button(name)->toolTip().toStdString(), hint) << name;
        EXPECT_EQ(button(name)->accessibleDescription().toStdString(), keys) << name;
    }
}

} // namespace
} // namespace quillary
