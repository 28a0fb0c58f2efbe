// SPDX-License-Identifier: GPL-3.0-or-later
// Merging the note's file, changed by another program, into the open note:
// with the editor's unaccepted text as ours, clean and in conflict, as one
// step to undo; the merged note saves without the overwrite question, and
// the next change merges against what this note last read or wrote. The
// other program replaces the file by rename, as sync engines and most
// editors do: the base, read on a thread of its own, is then the file as
// the note read it, however soon the change comes.
#include "../support/otherprogram.h"
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"
#include "document/notedocument.h"
#include "document/mergesummary.h"
#include "document/notebase.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// A view that also keeps what the last merge told it.
class MergeView : public RecordingView
{
public:
    // Paths pile up while conflicts are replaced, so mergedFrom also shows how many merges the
    // view was told of.
    void noteMerged(const std::string &path, const std::vector<NoteConflict> &conflicts) override
    {
        mergedFrom.push_back(path);
        lastConflicts = conflicts;
    }
    Lines mergedFrom;
    std::vector<NoteConflict> lastConflicts;
};

// Flattens the sections for comparison: A with the lines a1 and mine, then B with b2, gives "A: a1
// mine|B: b2|". Lines are joined by blanks, so one line "a1 mine" looks the same as two;
// view.editor() tells them apart.
std::string names(const SectionList &sections)
{
    std::string out;
    for (const TSection &section : sections) {
        out += section.Name + ":";
        for (const std::string &line : section.Lines)
            out += " " + line;
        out += "|";
    }
    return out;
}

class MergeFromDisk : public testing::Test
{
protected:
    // The document takes the view when it is built, so the view can only be given the document
    // afterwards, before a test opens a note.
    void SetUp() override { view.attach(document); }

    std::string note() const { return m_temp.path().string() + "/note.qlet"; }

    // note.qlet with sections A and B opened; section A in the editor.
    void open(const std::string &bytes = "A\r\na1\r\n% ====\r\nB\r\nb1\r\n% ====\r\n")
    {
        writeBytes(note(), bytes);
        document.openDocument(note());
    }
    std::vector<NoteConflict> mergeOwnFile()
    {
        return document.mergeFromFile(note(), NoteDocument::MergeSource::OwnFile);
    }

    MergeView view;
    ScriptedPrompts prompts;
    // Built from view and prompts, so it stays declared after them: members are initialised in
    // this order and destroyed in reverse.
    NoteDocument document{view, prompts, [] { return std::string("stamp"); }};

private:
    TempFolder m_temp{"test_mergefromdisk"};
};

TEST_F(MergeFromDisk, UnacceptedTextAndAnotherSectionChangedOnDiskMergeCleanlyAndSaveWithoutAQuestion)
{
    open();
    view.type({"a1", "mine"});
    // Against the base, ours added mine to A in the editor alone and theirs changed b1 to b2 in B,
    // so no section changed on both sides.
    replaceByRename(note(), "A\r\na1\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
    ASSERT_TRUE(document.fileChangeToTell());

    EXPECT_TRUE(mergeOwnFile().empty());
    EXPECT_EQ(names(document.sections()), "A: a1 mine|B: b2|");
    EXPECT_EQ(view.names(), (Lines{"A", "B"}));
    EXPECT_EQ(view.editor(), (Lines{"a1", "mine"}));
    EXPECT_TRUE(document.isAccepted()) << "the editor's text is in its section";
    EXPECT_EQ(document.loadedSection(), 0);
    // The file holds theirs alone, and the merged text with mine exists only in memory until the
    // save below.
    EXPECT_FALSE(document.isSaved());
    EXPECT_FALSE(document.fileChangedOnDisk()) << "the note knows the file as merged";
    EXPECT_EQ(view.mergedFrom, Lines{note()});

    EXPECT_TRUE(document.save());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(readBytes(note()), "A\r\na1\r\nmine\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
    EXPECT_TRUE(document.isSaved());
}

TEST_F(MergeFromDisk, BothChangingOneSectionKeepsTheirsAfterOursAndShowsTheMergedEditor)
{
    open();
    view.type({"a1 mine"});
    replaceByRename(note(), "A\r\na1 theirs\r\n% ====\r\nB\r\nb1\r\nb2\r\n% ====\r\n");

    const std::vector<NoteConflict> conflicts = mergeOwnFile();
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].kind, NoteConflict::Kind::BothChanged);
    EXPECT_EQ(conflicts[0].section, 0u);
    // Both numbers are positions in the merged list: A at 0 and the copy of theirs at 1, which
    // moves B from 1 to 2. B changed on one side only and is no conflict.
    EXPECT_EQ(conflicts[0].theirsCopy, 1u);
    EXPECT_EQ(view.lastConflicts.size(), 1u);
    EXPECT_EQ(names(document.sections()), "A: a1 mine|A (theirs): a1 theirs|B: b1 b2|");
    EXPECT_EQ(view.editor(), Lines{"a1 mine"});
    EXPECT_EQ(document.loadedSection(), 0);
    EXPECT_EQ(view.selectedIndex(), 0);
}

TEST_F(MergeFromDisk, TheirChangeToTheLoadedSectionReachesTheEditor)
{
    open();
    view.click(1);
    ASSERT_TRUE(document.loadSectionAfterAsking(1));
    view.type({"b1", "mine"});
    // Both sides changed B, but in different places: theirs put a line before b1 and the editor
    // has one after it. Merging goes line by line, so this is no conflict, unlike two rewrites of
    // the same line.
    replaceByRename(note(), "A\r\na1\r\n% ====\r\nB\r\ntheirs\r\nb1\r\n% ====\r\n");

    EXPECT_TRUE(mergeOwnFile().empty());
    EXPECT_EQ(view.editor(), (Lines{"theirs", "b1", "mine"}));
    EXPECT_TRUE(document.isAccepted());
    EXPECT_EQ(document.loadedSection(), 1);
}

TEST_F(MergeFromDisk, UndoBringsBackAnAcceptedEditorAsAccepted)
{
    open();
    view.click(1);
    ASSERT_TRUE(document.loadSectionAfterAsking(1));
    // The editor still holds b1 as loaded, so it is accepted when the merge begins, and undo has
    // to bring that state back too.
    replaceByRename(note(), "A\r\na1\r\n% ====\r\nB\r\ntheirs\r\n% ====\r\n");
    ASSERT_TRUE(mergeOwnFile().empty());
    ASSERT_EQ(view.editor(), Lines{"theirs"});

    document.undo();
    EXPECT_EQ(view.editor(), Lines{"b1"});
    EXPECT_TRUE(document.isAccepted()) << "the text before matched its section";
    EXPECT_EQ(document.loadedSection(), 1);
}

TEST_F(MergeFromDisk, OneUndoBringsBackTheNoteAndTheUnacceptedTextAndRedoTheMerge)
{
    open();
    view.type({"a1", "mine"});
    // Theirs also puts a new section Z first, which moves the loaded section from 0 to 1; undo and
    // redo must move the number along with the sections.
    replaceByRename(note(), "Z\r\nz\r\n% ====\r\nA\r\na1\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
    ASSERT_TRUE(mergeOwnFile().empty());
    ASSERT_EQ(names(document.sections()), "Z: z|A: a1 mine|B: b2|");
    EXPECT_EQ(document.loadedSection(), 1) << "the editor's section moved down";

    document.undo();
    // Section A is back without mine, because that line was only in the editor before the merge.
    EXPECT_EQ(names(document.sections()), "A: a1|B: b1|");
    EXPECT_EQ(view.names(), (Lines{"A", "B"}));
    EXPECT_EQ(view.editor(), (Lines{"a1", "mine"}));
    EXPECT_FALSE(document.isAccepted()) << "the text is unaccepted again";
    EXPECT_EQ(document.loadedSection(), 0);
    EXPECT_FALSE(document.isSaved()) << "the file holds the other program's version";
    EXPECT_TRUE(prompts.asked.empty());

    document.redo();
    EXPECT_EQ(names(document.sections()), "Z: z|A: a1 mine|B: b2|");
    EXPECT_EQ(document.loadedSection(), 1);
}

TEST_F(MergeFromDisk, MergeAnsweredToTheOverwriteQuestionMergesInsteadOfSaving)
{
    open();
    view.type({"a1", "mine"});
    document.acceptSection();
    const std::string theirs = "A\r\na1\r\n% ====\r\nB\r\nb2\r\n% ====\r\n";
    replaceByRename(note(), theirs);
    prompts.yesNoMergeAnswers = {OverwriteAnswer::Merge};

    // save() returns false because the answer turns it into a merge. The file keeps theirs until
    // the second save, which finds the file as the note knows it and needs no answer.
    EXPECT_FALSE(document.save()) << "nothing was written";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "yesnomerge");
    EXPECT_EQ(readBytes(note()), theirs);
    EXPECT_EQ(names(document.sections()), "A: a1 mine|B: b2|");
    EXPECT_FALSE(document.isSaved());

    EXPECT_TRUE(document.save());
    EXPECT_EQ(prompts.asked.size(), 1u) << "the second save asks nothing";
    EXPECT_EQ(readBytes(note()), "A\r\na1\r\nmine\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
}

// The base is the note as last saved: merged against the open's version,
// both sides would seem to have changed A, and it would conflict.
TEST_F(MergeFromDisk, TheBaseIsTheNoteAsLastSavedOrMerged)
{
    open("A\r\nx\r\n% ====\r\n");
    view.type({"y"});
    document.acceptSection();
    ASSERT_TRUE(document.save());
    view.type({"y", "mine"});
    replaceByRename(note(), "A\r\ny\r\n% ====\r\nB\r\ntheirs\r\n% ====\r\n");
    EXPECT_TRUE(mergeOwnFile().empty());
    EXPECT_EQ(names(document.sections()), "A: y mine|B: theirs|");

    // Now the merged file is the base: B changed here, A there.
    view.click(1);
    ASSERT_TRUE(document.loadSectionAfterAsking(1));
    view.type({"theirs", "mine too"});
    // The base is the file that was merged, with A: y, and not the merged note, with A: y mine.
    // Taken from the note, the base would make the missing line mine look like a deletion in
    // theirs, and the merge would drop it.
    replaceByRename(note(), "A\r\nmore\r\ny\r\n% ====\r\nB\r\ntheirs\r\n% ====\r\n");
    EXPECT_TRUE(mergeOwnFile().empty());
    EXPECT_EQ(names(document.sections()), "A: more y mine|B: theirs mine too|");
}

TEST_F(MergeFromDisk, WithoutABaseBothVersionsOfEveryDifferingSectionAreKept)
{
    // A new note saved for the first time has its file as base; a recovered one has none.
    open();
    NoteSnapshot snapshot;
    snapshot.state.fileName = note();
    snapshot.state.selectedSection = 0;
    snapshot.state.loadedSection = 0;
    snapshot.state.isAccepted = true;
    snapshot.sections = {{"A", {"a1", "mine"}}, {"B", {"b1"}}};
    snapshot.state.editorText = {"a1", "mine"};
    // recover() puts the snapshot in place of the opened note and leaves it without a base. The
    // merge then cannot tell that B is unchanged here, so b1 and b2 are both kept; with a base the
    // same versions merge cleanly, as in the first test.
    ASSERT_TRUE(document.recover(snapshot));
    replaceByRename(note(), "A\r\na1\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
    EXPECT_EQ(mergeOwnFile().size(), 2u);
    EXPECT_EQ(names(document.sections()), "A: a1 mine|A (theirs): a1|B: b1|B (theirs): b2|");
}

TEST_F(MergeFromDisk, AConflictCopyLeavesWhatTheNoteKnowsOfItsOwnFile)
{
    open();
    view.type({"a1", "mine"});
    const std::string copy = note() + ".sync-conflict.qlet";
    writeBytes(copy, "A\r\na1\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
    // Merged as a conflict copy, the other file changes the sections but not what the note knows
    // of note.qlet, which has not changed since it was opened. So the save below asks nothing.
    EXPECT_TRUE(document.mergeFromFile(copy, NoteDocument::MergeSource::ConflictCopy).empty());
    EXPECT_EQ(names(document.sections()), "A: a1 mine|B: b2|");
    EXPECT_EQ(view.mergedFrom, Lines{copy});
    EXPECT_FALSE(document.fileChangedOnDisk());
    EXPECT_TRUE(document.save());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(readBytes(note()), "A\r\na1\r\nmine\r\n% ====\r\nB\r\nb2\r\n% ====\r\n");
}

// The base is the file read again after the note read or wrote it, kept
// only while the file is still the one the note knows, and up to a limit.
enum class Between { Nothing, RewrittenInPlace, ReplacedByRename };

struct BaseCase {
    const char *name;
    std::int64_t limit;
    Between between;
    bool known;
};

// The file is 15 bytes long, so the limits 15 and 14 show that a file of exactly the limit is
// still accepted.
const BaseCase baseCases[] = {
    {"the_file_the_note_knows_is_the_base", 15, Between::Nothing, true},
    {"a_file_over_the_limit_is_not", 14, Between::Nothing, false},
    {"a_file_rewritten_before_it_is_read_is_not", 15, Between::RewrittenInPlace, false},
    {"a_file_replaced_before_it_is_read_is_not", 15, Between::ReplacedByRename, false},
};

class Base : public testing::TestWithParam<BaseCase>
{
};

TEST_P(Base, IsTheFileAsTheNoteKnowsIt)
{
    const BaseCase &row = GetParam();
    const TempFolder temp{"test_mergefromdisk"};
    const std::string path = temp.path().string() + "/note.qlet";
    writeBytes(path, "A\r\na1\r\n% ====\r\n"); // 15 bytes
    const FileIdentity known = identifyFile(path);
    // As long as the first text, so neither the limit nor the size alone can explain a refusal in
    // the last two rows.
    const std::string other = "A\r\nb1\r\n% ====\r\n";
    if (row.between == Between::RewrittenInPlace)
        rewriteInPlace(path, other);
    else if (row.between == Between::ReplacedByRename)
        replaceByRename(path, other);

    NoteBase base(row.limit);
    base.take(path, known);
    const std::optional<SectionList> sections = base.sections();
    // An assertion that stops the test, since the optional is dereferenced below when a base is
    // expected.
    ASSERT_EQ(sections.has_value(), row.known);
    if (row.known) {
        EXPECT_EQ(names(*sections), "A: a1|");
    }
    base.forget();
    EXPECT_FALSE(base.sections().has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, Base, testing::ValuesIn(baseCases), RowName());

struct SummaryCase {
    const char *name;
    std::size_t conflicts;
    const char *text;
};

// Of 7 conflicts the first five are named and the other 2 counted. Noun and verb change with the
// number, as in "1 section conflicts" and "2 sections conflict".
const SummaryCase summaryCases[] = {
    {"a_clean_merge", 0, "Merged note.qlet: no sections conflict."},
    {"one_conflict", 1, "Merged note.qlet: 1 section conflicts: S0"},
    {"two_conflicts", 2, "Merged note.qlet: 2 sections conflict: S0, S1"},
    {"more_than_five_are_counted", 7, "Merged note.qlet: 7 sections conflict: S0, S1, S2, S3, S4 and 2 more"},
};

class Summary : public testing::TestWithParam<SummaryCase>
{
};

TEST_P(Summary, NamesTheConflictingSections)
{
    const SummaryCase &row = GetParam();
    SectionList merged;
    std::vector<NoteConflict> conflicts;
    for (std::size_t i = 0; i < row.conflicts; ++i) {
        // merged.size() is read before the section is added, so it is the position that section
        // gets. The clean sections between make conflict numbers and positions differ: conflict 1
        // is at position 2, and a summary that used the conflict number as position would name
        // clean instead of S1.
        conflicts.push_back({NoteConflict::Kind::DeletedInTheirs, merged.size()});
        merged.push_back({"S" + std::to_string(i), {}});
        merged.push_back({"clean", {}});
    }
    EXPECT_EQ(mergeSummary("/some/folder/note.qlet", merged, conflicts), row.text);
}

INSTANTIATE_TEST_SUITE_P(Table, Summary, testing::ValuesIn(summaryCases), RowName());

} // namespace
} // namespace quillary
