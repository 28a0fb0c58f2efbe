// SPDX-License-Identifier: GPL-3.0-or-later
// The close request: which questions come, what is accepted and written,
// and whether the window closes, for every path through the two questions.
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "windowfixture.h"
#include "../support/tablerows.h"

#include <QDir>
#include <QTemporaryDir>

namespace quillary {
namespace {

using Names = std::vector<std::string>;
const std::string question1 = "Changes was not accepted. Do you want to accept changes?";
// Comes after the file's path, or after Noname.qlet for a note that has no file yet.
const std::string changed = " was changed. Do you want to save changes?";

// The two questions depend on two separate states: whether the editor's text was accepted into a
// section, and whether the note was saved to its file. The first four values combine them; the
// last two are the special cases of no file and no section.
enum class Start {
    SavedAccepted,        // a note just opened from its file
    UnsavedAccepted,      // a section added to that note
    SavedUnaccepted,      // text typed into that note
    UnsavedUnaccepted,    // a section added, then text typed
    NewUnsaved,           // a new note with an accepted text, never saved
    UnacceptedNoSelection // an opened empty note, text typed (and removed at once)
};

// One row of the table: how the note stands, what the user answers, and what must be seen
// afterwards.
struct CloseCase {
    const char *name;
    Start start;
    std::vector<Answer> answers;       // to the Yes/No/Cancel questions, in order
    std::vector<std::string> questions; // expected texts; "<file>" stands for the note's path
    // "target" picks the path saveAsTarget, other text cancels the dialog, and an empty optional
    // means that no dialog is expected.
    std::optional<std::string> saveAs; // the Save As dialog's answer, when it comes
    bool closes;
    bool fileWritten;   // the note's file, or the Save As target, was written
    bool typedAccepted; // the typed text reached the section
};

class ClosePaths : public WindowTest, public testing::WithParamInterface<CloseCase>
{
protected:
    void SetUp() override
    {
        // Makes the window that the clicks below need.
        WindowTest::SetUp();
        file = dir.filePath("note.qlet").toStdString();
        saveAsTarget = dir.filePath("chosen.qlet").toStdString();
        // An empty file gives a note without sections, and so without a selection for the typed
        // text to go to.
        writeBytes(file, GetParam().start == Start::UnacceptedNoSelection ? "" : "Name\r\nold\r\n% ====\r\n");
        // A new note must not be tied to a file, so it is not opened from one; the file on disk
        // then serves just to show that it stays untouched.
        if (GetParam().start != Start::NewUnsaved) {
            prompts.openAnswers = {file};
            click("btnOpen");
        }
        // Taken before the close, as the bytes that tell later whether the file was written.
        original = readBytes(file);
        switch (GetParam().start) {
        case Start::UnsavedAccepted:
            click("btnNewRecrord");
            break;
        case Start::UnsavedUnaccepted:
            click("btnNewRecrord");
            type("typed");
            break;
        case Start::SavedUnaccepted:
        case Start::UnacceptedNoSelection:
            // With no section selected the text is removed at once, yet the note still counts as
            // not accepted, which is what brings the first question.
            type("typed");
            break;
        case Start::NewUnsaved:
            type("typed");
            click("btnSaveSection");
            break;
        case Start::SavedAccepted:
            break;
        }
        // Drops what the preparation asked, such as the Open dialog, so that the test sees the
        // questions of the close alone.
        prompts.asked.clear();
    }

    // Looks in the sections and not in the editor, because text may stand in the editor without
    // having been accepted. A part of a line is enough, as the typed text may follow other text.
    bool typedIsInTheNote() const
    {
        for (const TSection &section : document().sections())
            for (const std::string &line : section.Lines)
                if (line.find("typed") != std::string::npos)
                    return true;
        return false;
    }

    QTemporaryDir dir;
    std::string file;
    std::string saveAsTarget;
    std::string original;
};

TEST_P(ClosePaths, FollowTheAnswers)
{
    const CloseCase &c = GetParam();
    prompts.yesNoCancelAnswers.assign(c.answers.begin(), c.answers.end());
    if (c.saveAs)
        prompts.saveAnswers = {c.saveAs == "target" ? std::optional<std::string>(saveAsTarget) : std::nullopt};
    const QString editorBefore = editorText();

    const bool closed = window->close();

    std::vector<std::string> asked;
    for (const auto &question : prompts.asked) {
        if (question.kind == "yesnocancel") {
            EXPECT_EQ(question.caption, "Quillex");
            std::string text = question.text;
            // Searching backwards from position 0 can match at the very start only, which makes
            // this a test for a prefix. The temporary folder differs from run to run, so the path
            // is swapped for a fixed mark the table can hold.
            if (text.rfind(file, 0) == 0)
                text.replace(0, file.size(), "<file>");
            asked.push_back(text);
        }
    }
    EXPECT_EQ(asked, c.questions);
    // The list of texts shows which questions came; an answer left over here shows that one was
    // expected and never used.
    EXPECT_TRUE(prompts.yesNoCancelAnswers.empty()) << "a question was not asked";
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(window->isVisible(), !c.closes);
    // A save can go to either of two places: the opened file, seen by its changed bytes, or the
    // Save As target, seen by its existence.
    const bool written = readBytes(file) != original || QFile::exists(QString::fromStdString(saveAsTarget));
    EXPECT_EQ(written, c.fileWritten);
    EXPECT_EQ(typedIsInTheNote(), c.typedAccepted);
    // front needs at least one answer. The one row without answers closes the window, so the first
    // half of the condition keeps it away from here. Cancel as a second answer is left out, since
    // by then the text has been accepted.
    if (!c.closes && c.answers.front() == Answer::Cancel) {
        EXPECT_EQ(editorText(), editorBefore);
    }
}

// Uses changed, which has to be defined above it: strings at this level are built in the order
// they are written.
const std::string q2File = "<file>" + changed;
const std::string q2Noname = "Noname.qlet" + changed;
using A = Answer;

// The last three values of a row are closes, fileWritten and typedAccepted. Take
// unaccepted_no_on_an_unsaved_note_asks_to_save: No drops the typed text, but the added section
// still makes the note unsaved, so the second question comes and Yes writes the file. That gives
// true, true, false. In the last row Yes has no section to accept into, so the note stays saved
// and closes without a second question.
INSTANTIATE_TEST_SUITE_P(Table, ClosePaths, testing::Values(
    CloseCase{"saved_and_accepted_closes_at_once", Start::SavedAccepted, {}, {}, {}, true, false, false},
    CloseCase{"unsaved_yes_saves_to_its_file", Start::UnsavedAccepted, {A::Yes}, {q2File}, {}, true, true, false},
    CloseCase{"unsaved_no_closes_without_saving", Start::UnsavedAccepted, {A::No}, {q2File}, {}, true, false, false},
    CloseCase{"unsaved_cancel_stays_open", Start::UnsavedAccepted, {A::Cancel}, {q2File}, {}, false, false, false},
    CloseCase{"new_note_yes_saves_through_the_dialog", Start::NewUnsaved, {A::Yes}, {q2Noname}, "target", true, true,
              true},
    CloseCase{"new_note_cancelled_dialog_keeps_the_window", Start::NewUnsaved, {A::Yes}, {q2Noname}, "cancel", false,
              false, true},
    CloseCase{"unaccepted_cancel_changes_nothing", Start::SavedUnaccepted, {A::Cancel}, {question1}, {}, false, false,
              false},
    CloseCase{"unaccepted_yes_then_asks_to_save", Start::SavedUnaccepted, {A::Yes, A::Yes}, {question1, q2File}, {},
              true, true, true},
    CloseCase{"unaccepted_yes_then_no_loses_the_file_change", Start::SavedUnaccepted, {A::Yes, A::No},
              {question1, q2File}, {}, true, false, true},
    CloseCase{"unaccepted_yes_then_cancel_keeps_the_accepted_text", Start::SavedUnaccepted, {A::Yes, A::Cancel},
              {question1, q2File}, {}, false, false, true},
    CloseCase{"unaccepted_no_on_a_saved_note_closes", Start::SavedUnaccepted, {A::No}, {question1}, {}, true, false,
              false},
    CloseCase{"unaccepted_no_on_an_unsaved_note_asks_to_save", Start::UnsavedUnaccepted, {A::No, A::Yes},
              {question1, q2File}, {}, true, true, false},
    CloseCase{"unaccepted_yes_without_selection_accepts_nothing", Start::UnacceptedNoSelection, {A::Yes}, {question1},
              {}, true, false, false}),
    quillary::RowName());

using Close = WindowTest;

TEST_F(Close, FailedSaveKeepsTheWindowOpenAndUnsaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const std::string file = dir.filePath("locked/note.qlet").toStdString();
    writeBytes(file, "Name\r\n% ====\r\n");
    prompts.openAnswers = {file};
    click("btnOpen");
    // Makes the note unsaved while its folder can still be written; the failure has to wait for
    // the close.
    click("btnNewRecrord");
    // Declared after dir, so it is destroyed before the folder is removed.
    DiskFaults faults;
    // A read-only mount stops root as well, which permission bits would not.
    if (!faults.mountReadOnly(dir.filePath("locked").toStdString()))
        GTEST_SKIP() << "cannot make a read-only mount here (needs root)";
    prompts.yesNoCancelAnswers = {Answer::Yes};
    // Yes asks for a save, the save fails, and the window must stay, since closing it would lose
    // the added section.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts.errors(), Names{"File access denied."});
    EXPECT_FALSE(document().isSaved());
}

} // namespace
} // namespace quillary
