// SPDX-License-Identifier: GPL-3.0-or-later
// A note whose file another program changed, replaced or deleted: saving
// asks before writing over it, the view hears when the file is as the note
// knows it, and reloading asks before it drops changes.
#include "../support/tempfolder.h"
#include "../support/otherprogram.h"
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "document/notedocument.h"
#include "fileio/ioerror.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// Drives a document with a recording view and scripted answers while its file changes on disk,
// then compares the questions asked, the state of the note and the bytes left in the file.
// Typically a test opens note.qlet, edits it, lets a helper rewrite, replace or delete the file,
// and then saves, closes or reloads. Answers are queued before the call that asks for them, and
// asked() turns the recorded questions into lines to compare. The constants here are the contents
// and questions that the tests share.
const std::string original = "A\r\na1\r\n% ====\r\n";
const std::string otherProgramsBytes = "A\r\nb1\r\n% ====\r\n"; // the same size as the original
// What a save must write after openAndChange(): the typed line is added and the line ends stay CR
// LF.
const std::string mine = "A\r\na1\r\nmine\r\n% ====\r\n";
// DIR takes the place of the temporary folder, whose path asked() cuts out of the text.
const std::string overwriteText = "DIR/note.qlet was changed by another program since it was opened. Overwrite it?";
// Merge is offered where there is a file to merge.
const std::string overwriteQuestion = "yesnomerge " + overwriteText;
// This goes through a different prompt than the question above, so its answers come from a
// different queue.
const std::string overwriteDeletedQuestion = "yesnodefaultno " + overwriteText;
const std::string closeQuestion = "yesnocancel DIR/note.qlet was changed. Do you want to save changes?";
const std::string reloadQuestion = "yesnodefaultno Reload DIR/note.qlet and lose your unsaved changes?";

// A view that also counts how often it heard that the file is as the note
// knows it, and may let another program act once a read reaches the end.
class WatchingView : public RecordingView
{
public:
    void fileStateKnown() override { ++fileStateKnownCount; }
    void fileStepProgress(std::uint64_t done, std::uint64_t total) override
    {
        RecordingView::fileStepProgress(done, total);
        // The hook is emptied before it is called, so it acts once even if a later read reports
        // its end too. A test can also tell from the empty hook that the end was reached.
        if (done == total && whenReadToTheEnd)
            std::exchange(whenReadToTheEnd, nullptr)();
    }
    int fileStateKnownCount = 0;
    std::function<void()> whenReadToTheEnd;
};

class ExternalChange : public testing::Test
{
protected:
    void SetUp() override
    {
        // The document takes the view in its constructor, so the view can be given the document
        // only when both exist.
        view.attach(document);
    }

    // Joins the text as it stands, so "./note.qlet" stays a different spelling of the same file.
    std::string path(const std::string &name) const { return m_dir + "/" + name; }
    std::string note() const { return path("note.qlet"); }

    // note.qlet opened, its text changed to "a1 mine" and accepted: unsaved.
    void openAndChange()
    {
        writeBytes(note(), original);
        document.openDocument(note());
        // Typing changes only the editor; acceptSection() then takes the text into the note, which
        // makes the note unsaved.
        view.type({"a1", "mine"});
        document.acceptSection();
        // Forgets what was asked so far, so that asked() reports only what the test itself brings
        // about.
        prompts.asked.clear();
    }

    // Gives each question as its kind, a space and its text, or as the kind alone when it has no
    // text, such as "save". The captions are checked on the way, so a test that compares the
    // questions covers them too.
    Lines asked() const
    {
        Lines out;
        for (const ScriptedPrompts::Question &q : prompts.asked) {
            std::string text = q.text;
            if (const std::size_t at = text.find(m_dir); at != std::string::npos)
                text.replace(at, m_dir.size(), "DIR");
            out.push_back(text.empty() ? q.kind : q.kind + " " + text);
            EXPECT_TRUE(q.caption.empty() || q.caption == "Quillex") << q.caption;
        }
        return out;
    }

    WatchingView view;
    ScriptedPrompts prompts;
    // Built from view and prompts, so it is declared after them and destroyed before them. The
    // fixed stamp gives the first section of a new note a name that a test can expect.
    NoteDocument document{view, prompts, [] { return std::string("stamp"); }};

private:
    TempFolder m_temp{"test_externalchange"};
    // Needs the finished m_temp, so the order of these two members matters.
    std::string m_dir = m_temp.path().string();
};

enum class Change { None, InPlace, ByRename, Deleted };
// The routes to a save. CloseYes has to pass the close question first, and the two SaveAs routes
// ask for a file name.
enum class Via { Save, SaveButton, CloseYes, SaveAsSameFile, SaveAsCopy };
// What note.qlet is expected to contain once the save attempt is over.
enum class Holds { Mine, OtherProgramsBytes, Nothing };

struct SaveCheckCase {
    const char *name;
    Change change;
    Via via;
    std::deque<bool> overwrite; // the answers to the overwrite question
    bool result;                // what the save, or the close question, returned
    // The questions in the order they are asked, with those of the chosen route included.
    Lines asked;
    bool savedAfter;
    Holds noteHolds;
};

// A refused overwrite leaves the note unsaved and the file untouched. With close_yes_then_no, for
// example, Yes to the close question starts a save, No to the overwrite question stops it, the
// call returns false and the file still holds b1. A copy differs: the call returns true without an
// overwrite question, yet the note stays unsaved because its own file was not written.
const SaveCheckCase saveCheckCases[] = {
    {"unchanged_file_is_saved_without_a_question", Change::None, Via::Save, {}, true, {}, true, Holds::Mine},
    {"unchanged_file_closes_after_the_close_question_alone", Change::None, Via::CloseYes, {}, true,
     {closeQuestion}, true, Holds::Mine},
    {"edited_in_place_save_no_keeps_the_other_programs_bytes", Change::InPlace, Via::Save, {false}, false,
     {overwriteQuestion}, false, Holds::OtherProgramsBytes},
    {"edited_in_place_save_yes_writes", Change::InPlace, Via::Save, {true}, true, {overwriteQuestion}, true,
     Holds::Mine},
    {"edited_in_place_save_button_no_writes_nothing", Change::InPlace, Via::SaveButton, {false}, false,
     {overwriteQuestion}, false, Holds::OtherProgramsBytes},
    {"edited_in_place_save_button_yes_writes", Change::InPlace, Via::SaveButton, {true}, true,
     {overwriteQuestion}, true, Holds::Mine},
    {"close_yes_then_no_writes_nothing_and_stays_open", Change::InPlace, Via::CloseYes, {false}, false,
     {closeQuestion, overwriteQuestion}, false, Holds::OtherProgramsBytes},
    {"close_yes_then_yes_writes_and_closes", Change::InPlace, Via::CloseYes, {true}, true,
     {closeQuestion, overwriteQuestion}, true, Holds::Mine},
    {"replaced_by_rename_save_no_keeps_the_new_file", Change::ByRename, Via::Save, {false}, false,
     {overwriteQuestion}, false, Holds::OtherProgramsBytes},
    {"replaced_by_rename_save_yes_writes", Change::ByRename, Via::Save, {true}, true, {overwriteQuestion}, true,
     Holds::Mine},
    {"deleted_save_no_leaves_it_deleted", Change::Deleted, Via::Save, {false}, false, {overwriteDeletedQuestion}, false,
     Holds::Nothing},
    {"deleted_save_yes_writes_it_again", Change::Deleted, Via::Save, {true}, true, {overwriteDeletedQuestion}, true,
     Holds::Mine},
    {"save_as_onto_the_own_file_under_another_spelling_asks_too", Change::InPlace, Via::SaveAsSameFile, {false},
     false, {"save", overwriteQuestion}, false, Holds::OtherProgramsBytes},
    {"save_as_to_another_file_asks_nothing_and_leaves_the_note_unsaved", Change::InPlace, Via::SaveAsCopy, {}, true,
     {"save"}, false, Holds::OtherProgramsBytes},
};

class SaveCheck : public ExternalChange, public testing::WithParamInterface<SaveCheckCase>
{
protected:
    // Queues only the answers that belong to the route itself. Answers to the overwrite question
    // must be in place before this is called.
    bool saveVia(Via via)
    {
        switch (via) {
        case Via::Save:
            return document.save();
        case Via::SaveButton:
            return document.saveDocument(document.currentFileName());
        case Via::CloseYes:
            prompts.yesNoCancelAnswers = {Answer::Yes};
            return document.offerToKeepWork();
        case Via::SaveAsSameFile:
            // The name differs as text from the one the note was opened under, so comparing names
            // would miss that it is the note's own file.
            prompts.saveAnswers = {path("./note.qlet")};
            return document.saveDocumentAs();
        case Via::SaveAsCopy:
            prompts.saveAnswers = {path("copy.qlet")};
            return document.saveDocumentAs();
        }
        // Each Via value returns above; this line gives the function a result on the remaining
        // path.
        return false;
    }
};

TEST_P(SaveCheck, AsksBeforeWritingOverAnotherProgramsChange)
{
    const SaveCheckCase &row = GetParam();
    openAndChange();
    switch (row.change) {
    case Change::None:
        break;
    case Change::InPlace:
        rewriteInPlace(note(), otherProgramsBytes);
        break;
    case Change::ByRename:
        replaceByRename(note(), otherProgramsBytes);
        break;
    case Change::Deleted:
        ASSERT_EQ(::unlink(note().c_str()), 0);
        break;
    }
    // Checked before the save, so that a failure here tells a missed change from a missing
    // question.
    EXPECT_EQ(document.fileChangedOnDisk(), row.change != Change::None);
    // The answers go to the queue of the prompt expected for this change: a deleted file is asked
    // about without the merge choice.
    for (const bool yes : row.overwrite) {
        if (row.change == Change::Deleted)
            prompts.yesNoDefaultNoAnswers.push_back(yes);
        else
            prompts.yesNoMergeAnswers.push_back(yes ? OverwriteAnswer::Yes : OverwriteAnswer::No);
    }
    EXPECT_EQ(saveVia(row.via), row.result);
    EXPECT_EQ(asked(), row.asked);
    EXPECT_EQ(document.isSaved(), row.savedAfter);
    // Saving a copy must not move the note to the copy's name, and no other route changes the name
    // either.
    EXPECT_EQ(document.currentFileName(), note());
    switch (row.noteHolds) {
    case Holds::Mine:
        EXPECT_EQ(readBytes(note()), mine);
        EXPECT_FALSE(document.fileChangedOnDisk()) << "our own save counts as a change";
        break;
    case Holds::OtherProgramsBytes:
        EXPECT_EQ(readBytes(note()), otherProgramsBytes);
        // Answering No does not make the other program's version the known one, so the file still
        // counts as changed and a further save would ask again.
        EXPECT_TRUE(document.fileChangedOnDisk());
        break;
    case Holds::Nothing:
        EXPECT_FALSE(std::filesystem::exists(note()));
        // A file that existed when the note was opened and is now gone counts as changed.
        EXPECT_TRUE(document.fileChangedOnDisk());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveCheck, testing::ValuesIn(saveCheckCases), RowName());

TEST_F(ExternalChange, OwnSavesAndOpensNeverAskAndTellTheView)
{
    writeBytes(note(), original);
    document.openDocument(note());
    EXPECT_EQ(view.fileStateKnownCount, 1);
    EXPECT_FALSE(document.fileChangedOnDisk());
    for (const char *text : {"one", "two", "three"}) {
        view.type({text});
        document.acceptSection();
        EXPECT_TRUE(document.save());
        EXPECT_FALSE(document.fileChangedOnDisk()) << text;
    }
    EXPECT_EQ(asked(), Lines{});
    // One for the open and one for each of the three saves.
    EXPECT_EQ(view.fileStateKnownCount, 4);
    EXPECT_EQ(readBytes(note()), "A\r\nthree\r\n% ====\r\n");
}

// The note knows its file as it was read: a change made while it was read,
// or beyond the Ctrl-Z that ends its text, is a change like any other.
struct ChangeOfTheReadFileCase {
    const char *name;
    std::string bytes;
    std::size_t changedAt; // a byte the other program changes, keeping the size
    // If true, the change is made from the view's progress call when the read reaches its end;
    // otherwise after openDocument() has returned.
    bool whileReading;
    Change change;
};

// Past the first piece that the note is read in.
const std::size_t kBeyondAPiece = (std::size_t(1) << 20) + 5;

// Byte 4 of the original is the 1 in a1, after A, CR, LF and a. In the last row the index is that
// of the final z: the text, one byte for Ctrl-Z, then the filler.
const ChangeOfTheReadFileCase changeOfTheReadFileCases[] = {
    {"edited_in_place_with_its_old_time_while_read", original, 4, true, Change::InPlace},
    {"replaced_by_rename_while_read", original, 4, true, Change::ByRename},
    {"edited_beyond_ctrl_z_with_its_old_time", original + "\x1A" + std::string(kBeyondAPiece, 'z'),
     original.size() + kBeyondAPiece, false, Change::InPlace},
};

class ChangeOfTheReadFile : public ExternalChange, public testing::WithParamInterface<ChangeOfTheReadFileCase>
{
};

TEST_P(ChangeOfTheReadFile, IsNoticed)
{
    const ChangeOfTheReadFileCase &row = GetParam();
    writeBytes(note(), row.bytes);
    std::string changed = row.bytes;
    // Flipping the lowest bit always gives a different byte and keeps the size, so 1 becomes 0. An
    // index outside the bytes throws instead of writing past the end.
    changed.at(row.changedAt) ^= 1;
    const auto change = [&] {
        if (row.change == Change::ByRename) {
            replaceByRename(note(), changed);
            return;
        }
        // With the old time put back and the size kept, neither of them shows the change, so the
        // contents have to.
        const timespec before = modificationTimeOf(note());
        rewriteInPlace(note(), changed);
        setModificationTime(note(), before);
    };
    // The hook must be set before the open, since the read happens inside that call.
    if (row.whileReading)
        view.whenReadToTheEnd = change;
    document.openDocument(note());
    if (!row.whileReading) {
        EXPECT_FALSE(document.fileChangedOnDisk()) << "before the change";
        change();
    }
    // The note keeps a1 in each row: the change comes after the bytes were read, or lies behind
    // the Ctrl-Z where the text ends.
    EXPECT_EQ(document.sections().at(0).Lines, Lines{"a1"});
    EXPECT_TRUE(document.fileChangedOnDisk());
    EXPECT_TRUE(view.whenReadToTheEnd == nullptr) << "the read never reached the end";
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeOfTheReadFile, testing::ValuesIn(changeOfTheReadFileCases), RowName());

TEST_F(ExternalChange, SaveAsToACopyLeavesTheOwnFileAsKnownBefore)
{
    openAndChange();
    prompts.saveAnswers = {path("copy.qlet")};
    EXPECT_TRUE(document.saveDocumentAs());
    EXPECT_EQ(view.fileStateKnownCount, 1) << "only the open";
    // If saving the copy had renewed what the note knows of its own file, the question below could
    // be missing or rest on the wrong file.
    rewriteInPlace(note(), otherProgramsBytes);
    prompts.yesNoMergeAnswers = {OverwriteAnswer::No};
    EXPECT_FALSE(document.save());
    EXPECT_EQ(asked(), (Lines{"save", overwriteQuestion}));
}

TEST_F(ExternalChange, IgnoreHidesTheChangeButTheNextSaveStillAsks)
{
    openAndChange();
    replaceByRename(note(), otherProgramsBytes);
    ASSERT_TRUE(document.fileChangeToTell());
    document.ignoreDiskChange();
    EXPECT_EQ(view.fileStateKnownCount, 2);
    // Two states are kept apart here. fileChangeToTell() goes quiet once the change is ignored,
    // while fileChangedOnDisk() stays true and makes the next save ask.
    EXPECT_FALSE(document.fileChangeToTell());
    EXPECT_TRUE(document.fileChangedOnDisk());
    EXPECT_FALSE(document.isSaved()) << "ignoring changes nothing in the note";
    prompts.yesNoMergeAnswers = {OverwriteAnswer::No};
    EXPECT_FALSE(document.save());
    EXPECT_EQ(asked(), Lines{overwriteQuestion});
    EXPECT_EQ(readBytes(note()), otherProgramsBytes);
    // The added text changes the size as well, so the file differs from the version that was
    // ignored.
    rewriteInPlace(note(), otherProgramsBytes + "more");
    EXPECT_TRUE(document.fileChangeToTell()) << "a later change is news again";
    prompts.yesNoMergeAnswers = {OverwriteAnswer::Yes};
    EXPECT_TRUE(document.save());
    EXPECT_EQ(readBytes(note()), mine);
    EXPECT_FALSE(document.fileChangedOnDisk());
}

TEST_F(ExternalChange, NewNoteHasNoFileToWatch)
{
    openAndChange();
    rewriteInPlace(note(), otherProgramsBytes);
    document.newDocument();
    // The open counts once and the new note once, since a note without a file has nothing left to
    // watch for.
    EXPECT_EQ(view.fileStateKnownCount, 2);
    EXPECT_FALSE(document.fileChangedOnDisk());
    // With no file behind the note, a reload does nothing: the new section keeps its name and no
    // question comes up.
    document.reloadFromDisk();
    EXPECT_EQ(document.sections().at(0).Name, "stamp");
    EXPECT_EQ(asked(), Lines{});
}

// Unaccepted means typed into the editor but not yet taken into the note.
enum class Before { Saved, Unsaved, Unaccepted };

struct ReloadCase {
    const char *name;
    Before before;
    std::deque<bool> answers;
    Lines asked;
    bool reloaded;
};

const ReloadCase reloadCases[] = {
    {"saved_note_reloads_without_a_question", Before::Saved, {}, {}, true},
    {"unsaved_note_no_keeps_the_note", Before::Unsaved, {false}, {reloadQuestion}, false},
    {"unsaved_note_yes_reloads", Before::Unsaved, {true}, {reloadQuestion}, true},
    {"unaccepted_text_no_keeps_the_text", Before::Unaccepted, {false}, {reloadQuestion}, false},
    {"unaccepted_text_yes_reloads", Before::Unaccepted, {true}, {reloadQuestion}, true},
};

class Reload : public ExternalChange, public testing::WithParamInterface<ReloadCase>
{
};

TEST_P(Reload, AsksOnlyWhenItLosesChanges)
{
    const ReloadCase &row = GetParam();
    writeBytes(note(), original);
    document.openDocument(note());
    // Unsaved takes both steps, typing and accepting; Unaccepted stops after typing; Saved skips
    // both.
    if (row.before != Before::Saved)
        view.type({"a1", "mine"});
    if (row.before == Before::Unsaved)
        document.acceptSection();
    rewriteInPlace(note(), otherProgramsBytes);
    prompts.yesNoDefaultNoAnswers = row.answers;
    document.reloadFromDisk();
    EXPECT_EQ(asked(), row.asked);
    if (row.reloaded) {
        EXPECT_EQ(document.sections().at(0).Lines, Lines{"b1"});
        EXPECT_EQ(view.editor(), Lines{"b1"});
        EXPECT_TRUE(document.isSaved());
        EXPECT_TRUE(document.isAccepted());
        EXPECT_FALSE(document.fileChangedOnDisk());
    } else {
        EXPECT_EQ(view.editor(), (Lines{"a1", "mine"}));
        // Text that is only typed leaves isSaved() true and isAccepted() false, and accepted text
        // does the reverse. A reload that looked at just one of them would drop the other kind of
        // change without asking.
        EXPECT_EQ(document.isSaved(), row.before != Before::Unsaved);
        EXPECT_EQ(document.isAccepted(), row.before != Before::Unaccepted);
        EXPECT_TRUE(document.fileChangedOnDisk());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Reload, testing::ValuesIn(reloadCases), RowName());

TEST_F(ExternalChange, ReloadOfADeletedFileFailsAndKeepsTheNote)
{
    openAndChange();
    ASSERT_EQ(::unlink(note().c_str()), 0);
    // The yes takes the reload past its question and on to the missing file.
    prompts.yesNoDefaultNoAnswers = {true};
    EXPECT_THROW(document.reloadFromDisk(), IoError);
    // The failure must come before the note is emptied, or the unsaved lines would be lost with no
    // file to get them back from.
    EXPECT_EQ(document.sections().at(0).Lines, (Lines{"a1", "mine"}));
    EXPECT_FALSE(document.isSaved());
}

} // namespace
} // namespace quillary
