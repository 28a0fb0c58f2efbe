// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the note's operations, reordering sections, and which
// renames count as a change: the sections, the active section and the saved
// mark after every step, what the view is told, and the bytes a save writes.
#include "../support/tempfolder.h"
#include "../support/filebytes.h"
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "document/notedocument.h"
#include "document/notehistory.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

const char threeSections[] = "A\r\na1\r\n% ====\r\nB\r\nb1\r\nb2\r\n% ====\r\nC\r\n% ====\r\n";

// A note, a view that listens to it and scripted answers; new sections are
// named "s0", "s1" and so on.
struct Scene {
    Scene() { view.attach(document); }

    std::string path() const { return dir + "/note.qlet"; }

    RecordingView view;
    ScriptedPrompts prompts;
    int stamps = 0;
    NoteDocument document{view, prompts, [this] { return "s" + std::to_string(stamps++); }};
    std::string dir;
};

// The scene with note.qlet holding A [a1], B [b1 b2] and C [] opened: A is
// selected and loaded, the note saved and accepted.
class NoteHistoryTest : public testing::Test
{
protected:
    TempFolder m_temp{"test_notehistory"};
    void SetUp() override
    {
        s.dir = m_temp.path().string();
        writeBytes(s.path(), threeSections);
        s.document.openDocument(s.path());
        s.view.forget();
    }

    // The note in one line: each section as Name(lines), then the active
    // section and the saved mark, e.g. "A(a1) B(b1,b2) C() @0 saved".
    std::string summary() const
    {
        std::string out;
        Lines names;
        for (const TSection &section : s.document.sections()) {
            out += section.Name + "(";
            for (size_t i = 0; i < section.Lines.size(); ++i)
                out += (i ? "," : "") + section.Lines[i];
            out += ") ";
            names.push_back(section.Name);
        }
        EXPECT_EQ(s.view.names(), names) << "the list no longer shows the sections";
        return out + "@" + std::to_string(s.view.selectedIndex()) + (s.document.isSaved() ? " saved" : " unsaved");
    }

    Scene s;
};

using Act = void (*)(Scene &);

// Each operation, undone and redone.

struct OperationCase {
    const char *name;
    Act act;
    std::string after;
    Lines told;
};

const OperationCase operationCases[] = {
    {"accept_into_the_loaded_section",
     [](Scene &s) {
         s.view.type({"x", "y"});
         s.document.acceptSection();
     },
     "A(x,y) B(b1,b2) C() @0 unsaved", {"refresh", "refresh"}}, // typing refreshes, then accepting
    {"accept_into_a_clicked_section",
     [](Scene &s) {
         s.view.click(1);
         s.view.type({"x"});
         s.document.acceptSection();
     },
     "A(a1) B(x) C() @1 unsaved", {"refresh", "refresh"}},
    {"new_section",
     [](Scene &s) { s.document.newSection(); },
     "A(a1) B(b1,b2) C() s0() @3 unsaved", {"insert 3", "select 3", "load 0", "refresh", "refresh"}},
    {"delete",
     [](Scene &s) {
         s.view.click(1);
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     "A(a1) C() @-1 unsaved", {"remove 1", "refresh"}},
    {"rename",
     [](Scene &s) {
         s.view.click(2);
         s.prompts.textAnswers = {"Cee"};
         s.document.renameActiveSection();
     },
     "A(a1) B(b1,b2) Cee() @2 unsaved", {"rename 2", "refresh"}},
    {"move_down", [](Scene &s) { s.document.moveActiveSectionDown(); }, "B(b1,b2) A(a1) C() @1 unsaved",
     {"move 0 1", "refresh"}},
    {"move_up",
     [](Scene &s) {
         s.view.click(2);
         s.document.moveActiveSectionUp();
     },
     "A(a1) C() B(b1,b2) @1 unsaved", {"move 2 1", "refresh"}},
    {"move_first_to_last", [](Scene &s) { s.document.moveSection(0, 2); }, "B(b1,b2) C() A(a1) @2 unsaved",
     {"move 0 2", "refresh"}},
    {"move_last_to_first_makes_it_active", [](Scene &s) { s.document.moveSection(2, 0); },
     "C() A(a1) B(b1,b2) @0 unsaved", {"move 2 0", "refresh"}},
};

class UndoingAnOperation : public NoteHistoryTest, public testing::WithParamInterface<OperationCase>
{
};

TEST_P(UndoingAnOperation, RestoresTheNoteAndRedoDoesItAgain)
{
    const OperationCase &row = GetParam();
    // A click or typing in a row comes before its operation; undo brings back
    // the selection the operation started from and leaves the editor alone.
    row.act(s);
    const std::string after = summary();
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(s.view.told(), row.told);
    const Lines editor = s.view.editor();
    const bool accepted = s.document.isAccepted();

    // Undo goes back to the note as it was opened, with the active section
    // the operation started from, and leaves the editor alone.
    s.view.forget();
    s.document.undo();
    ASSERT_EQ(s.view.told().size(), 2u);
    EXPECT_EQ(s.view.told()[1], "refresh");
    const std::string restored = summary();
    EXPECT_EQ(restored.substr(0, restored.find(" @")), "A(a1) B(b1,b2) C()");
    EXPECT_TRUE(s.document.isSaved());
    EXPECT_EQ(s.view.told()[0], "reset " + std::to_string(s.view.selectedIndex()));
    EXPECT_EQ(s.view.editor(), editor) << "undo loaded something into the editor";
    EXPECT_EQ(s.document.isAccepted(), accepted);

    s.view.forget();
    s.document.redo();
    EXPECT_EQ(summary(), row.after);
    EXPECT_EQ(s.view.told(), (Lines{"reset " + std::to_string(s.view.selectedIndex()), "refresh"}));
    EXPECT_EQ(s.view.editor(), editor);
    EXPECT_EQ(s.document.isAccepted(), accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, UndoingAnOperation, testing::ValuesIn(operationCases), RowName());

// The active section that undo restores is the one the operation started
// from, also when the user has clicked elsewhere since.
struct SelectionCase {
    const char *name;
    Act act;
    int selectedAfterUndo;
};

const SelectionCase selectionCases[] = {
    {"accept_in_B_then_click_C", [](Scene &s) {
         s.view.click(1);
         s.document.acceptSection();
         s.view.click(2);
     }, 1},
    {"delete_B", [](Scene &s) {
         s.view.click(1);
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     }, 1},
    {"new_section_from_C", [](Scene &s) {
         s.view.click(2);
         s.document.newSection();
     }, 2},
    {"new_section_from_nothing_selected", [](Scene &s) {
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
         s.document.undo();
         s.document.redo();
         s.document.newSection();
     }, -1},
    {"move_A_down_then_click_C", [](Scene &s) {
         s.document.moveActiveSectionDown();
         s.view.click(2);
     }, 0},
};

class UndoSelection : public NoteHistoryTest, public testing::WithParamInterface<SelectionCase>
{
};

TEST_P(UndoSelection, IsTheOneTheOperationStartedFrom)
{
    GetParam().act(s);
    s.document.undo();
    EXPECT_EQ(s.view.selectedIndex(), GetParam().selectedAfterUndo);
}

INSTANTIATE_TEST_SUITE_P(Table, UndoSelection, testing::ValuesIn(selectionCases), RowName());

// Sequences of operations, undo, redo, save, open and new: the note after each step.

struct Step {
    Act act;
    const char *after;
};

struct StoryCase {
    const char *name;
    std::vector<Step> steps;
};

void undo(Scene &s)
{
    s.document.undo();
}
void redo(Scene &s)
{
    s.document.redo();
}
void save(Scene &s)
{
    s.document.save();
}
void moveDown(Scene &s)
{
    s.document.moveActiveSectionDown();
}
void acceptX(Scene &s)
{
    s.view.type({"x"});
    s.document.acceptSection();
}
// F4 without typing: the editor holds the active section's lines as they are.
void acceptUnchanged(Scene &s)
{
    s.document.loadSection(s.view.selectedIndex());
    s.document.acceptSection();
}
void renameToR(Scene &s)
{
    s.prompts.textAnswers = {"R"};
    s.document.renameActiveSection();
}
void reopen(Scene &s)
{
    s.document.openDocument(s.path());
}
void newNote(Scene &s)
{
    s.document.newDocument();
}

const char opened[] = "A(a1) B(b1,b2) C() @0 saved";

const StoryCase storyCases[] = {
    {"steps_undo_in_reverse_order_and_redo_in_order",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {moveDown, "B(b1,b2) A(x) C() @1 unsaved"},
      {renameToR, "B(b1,b2) R(x) C() @1 unsaved"},
      {undo, "B(b1,b2) A(x) C() @1 unsaved"},
      {undo, "A(x) B(b1,b2) C() @0 unsaved"},
      {undo, opened},
      {undo, opened},
      {redo, "A(x) B(b1,b2) C() @0 unsaved"},
      {redo, "B(b1,b2) A(x) C() @1 unsaved"},
      {redo, "B(b1,b2) R(x) C() @1 unsaved"},
      {redo, "B(b1,b2) R(x) C() @1 unsaved"}}},
    {"a_new_operation_after_undo_drops_what_could_be_redone",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {moveDown, "B(b1,b2) A(x) C() @1 unsaved"},
      {undo, "A(x) B(b1,b2) C() @0 unsaved"},
      {renameToR, "R(x) B(b1,b2) C() @0 unsaved"},
      {redo, "R(x) B(b1,b2) C() @0 unsaved"},
      {undo, "A(x) B(b1,b2) C() @0 unsaved"},
      {undo, opened}}},
    {"undo_back_to_the_save_clears_the_mark_and_before_it_sets_it",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {save, "A(x) B(b1,b2) C() @0 saved"},
      {moveDown, "B(b1,b2) A(x) C() @1 unsaved"},
      {undo, "A(x) B(b1,b2) C() @0 saved"},
      {undo, "A(a1) B(b1,b2) C() @0 unsaved"},
      {redo, "A(x) B(b1,b2) C() @0 saved"},
      {redo, "B(b1,b2) A(x) C() @1 unsaved"}}},
    {"a_save_in_the_dropped_steps_leaves_no_saved_state",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {save, "A(x) B(b1,b2) C() @0 saved"},
      {undo, "A(a1) B(b1,b2) C() @0 unsaved"},
      {moveDown, "B(b1,b2) A(a1) C() @1 unsaved"},
      {undo, "A(a1) B(b1,b2) C() @0 unsaved"},
      {redo, "B(b1,b2) A(a1) C() @1 unsaved"}}},
    {"an_unchanged_accept_adds_no_step_but_marks_unsaved",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {save, "A(x) B(b1,b2) C() @0 saved"},
      {acceptUnchanged, "A(x) B(b1,b2) C() @0 unsaved"},
      {save, "A(x) B(b1,b2) C() @0 saved"},
      {acceptUnchanged, "A(x) B(b1,b2) C() @0 unsaved"},
      {undo, "A(a1) B(b1,b2) C() @0 unsaved"},
      {redo, "A(x) B(b1,b2) C() @0 saved"},
      {redo, "A(x) B(b1,b2) C() @0 saved"}}},
    {"an_unchanged_accept_into_a_fresh_note_leaves_nothing_to_undo",
     {{acceptUnchanged, "A(a1) B(b1,b2) C() @0 unsaved"},
      {undo, "A(a1) B(b1,b2) C() @0 unsaved"},
      {save, opened}}},
    {"an_unchanged_accept_keeps_what_could_be_redone",
     {{acceptX, "A(x) B(b1,b2) C() @0 unsaved"},
      {undo, opened},
      {acceptUnchanged, "A(a1) B(b1,b2) C() @0 unsaved"},
      {redo, "A(x) B(b1,b2) C() @0 unsaved"},
      {undo, opened}}},
    {"opening_clears_the_history",
     {{moveDown, "B(b1,b2) A(a1) C() @1 unsaved"},
      {reopen, opened},
      {undo, opened},
      {redo, opened}}},
    {"a_new_note_clears_the_history",
     {{moveDown, "B(b1,b2) A(a1) C() @1 unsaved"},
      {undo, opened},
      {newNote, "s0() @0 saved"},
      {undo, "s0() @0 saved"},
      {redo, "s0() @0 saved"}}},
    {"undo_and_redo_of_a_fresh_note_do_nothing",
     {{undo, opened},
      {redo, opened}}},
};

class History : public NoteHistoryTest, public testing::WithParamInterface<StoryCase>
{
};

TEST_P(History, GivesTheNoteOfEachStep)
{
    int number = 0;
    for (const Step &step : GetParam().steps) {
        step.act(s);
        EXPECT_EQ(summary(), step.after) << "after step " << number;
        ++number;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, History, testing::ValuesIn(storyCases), RowName());

TEST_F(NoteHistoryTest, NothingToUndoOrRedoTellsTheViewNothing)
{
    s.document.undo();
    s.document.redo();
    EXPECT_TRUE(s.view.told().empty());
}

// Moves: what each does to the sections, the editor, the flags and the file.

struct MoveCase {
    const char *name;
    Act act;
    std::string after;
    Lines told;
    std::string saved; // the bytes a save writes afterwards
};

const MoveCase moveCases[] = {
    {"down_from_the_first", [](Scene &s) { s.document.moveActiveSectionDown(); }, "B(b1,b2) A(a1) C() @1 unsaved",
     {"move 0 1", "refresh"}, "B\r\nb1\r\nb2\r\n% ====\r\nA\r\na1\r\n% ====\r\nC\r\n% ====\r\n"},
    {"up_from_the_middle",
     [](Scene &s) {
         s.view.click(1);
         s.document.moveActiveSectionUp();
     },
     "B(b1,b2) A(a1) C() @0 unsaved", {"move 1 0", "refresh"},
     "B\r\nb1\r\nb2\r\n% ====\r\nA\r\na1\r\n% ====\r\nC\r\n% ====\r\n"},
    {"down_twice_goes_to_the_end",
     [](Scene &s) {
         s.document.moveActiveSectionDown();
         s.document.moveActiveSectionDown();
     },
     "B(b1,b2) C() A(a1) @2 unsaved", {"move 0 1", "refresh", "move 1 2", "refresh"},
     "B\r\nb1\r\nb2\r\n% ====\r\nC\r\n% ====\r\nA\r\na1\r\n% ====\r\n"},
    {"section_from_last_to_first", [](Scene &s) { s.document.moveSection(2, 0); }, "C() A(a1) B(b1,b2) @0 unsaved",
     {"move 2 0", "refresh"}, "C\r\n% ====\r\nA\r\na1\r\n% ====\r\nB\r\nb1\r\nb2\r\n% ====\r\n"},
    {"up_from_the_first_does_nothing", [](Scene &s) { s.document.moveActiveSectionUp(); },
     "A(a1) B(b1,b2) C() @0 saved", {}, threeSections},
    {"down_from_the_last_does_nothing",
     [](Scene &s) {
         s.view.click(2);
         s.document.moveActiveSectionDown();
     },
     "A(a1) B(b1,b2) C() @2 saved", {}, threeSections},
    {"without_selection_does_nothing",
     [](Scene &s) {
         s.view.click(-1);
         s.document.moveActiveSectionUp();
         s.document.moveActiveSectionDown();
     },
     "A(a1) B(b1,b2) C() @-1 saved", {}, threeSections},
    {"to_the_same_place_does_nothing", [](Scene &s) { s.document.moveSection(1, 1); },
     "A(a1) B(b1,b2) C() @0 saved", {}, threeSections},
    {"outside_the_note_does_nothing",
     [](Scene &s) {
         s.document.moveSection(0, 3);
         s.document.moveSection(-1, 0);
         s.document.moveSection(3, 1);
     },
     "A(a1) B(b1,b2) C() @0 saved", {}, threeSections},
};

class Moving : public NoteHistoryTest, public testing::WithParamInterface<std::tuple<MoveCase, bool>>
{
};

TEST_P(Moving, ReordersTheNoteAndKeepsTheEditor)
{
    const auto &[row, typedFirst] = GetParam();
    if (typedFirst) {
        s.view.type({"typed"});
        s.view.forget();
    }
    const Lines editor = s.view.editor();
    const bool accepted = s.document.isAccepted();
    row.act(s);
    EXPECT_EQ(summary(), row.after);
    EXPECT_EQ(s.view.told(), row.told);
    EXPECT_EQ(s.view.editor(), editor);
    EXPECT_EQ(s.document.isAccepted(), accepted);
    EXPECT_EQ(s.document.currentFileName(), s.path());
    ASSERT_TRUE(s.document.save());
    EXPECT_EQ(readBytes(s.path()), row.saved);
}

INSTANTIATE_TEST_SUITE_P(Table, Moving, testing::Combine(testing::ValuesIn(moveCases), testing::Bool()),
                         [](const testing::TestParamInfo<Moving::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "_with_unaccepted_text" : "");
                         });

// Which renames change the note.

struct RenameCase {
    const char *name;
    std::optional<std::string> answer;
    std::string after;
    Lines told;
};

const RenameCase renameCases[] = {
    {"new_name_marks_unsaved_and_refreshes", std::string("Ay"), "Ay(a1) B(b1,b2) C() @0 unsaved",
     {"rename 0", "refresh"}},
    {"empty_name_counts_as_a_new_name", std::string(), "(a1) B(b1,b2) C() @0 unsaved", {"rename 0", "refresh"}},
    {"a_name_that_differs_only_in_case_counts", std::string("a"), "a(a1) B(b1,b2) C() @0 unsaved",
     {"rename 0", "refresh"}},
    {"the_same_name_changes_nothing", std::string("A"), opened, {}},
    {"cancel_changes_nothing", std::nullopt, opened, {}},
};

class Renaming : public NoteHistoryTest, public testing::WithParamInterface<RenameCase>
{
};

TEST_P(Renaming, CountsOnlyANewName)
{
    const RenameCase &row = GetParam();
    s.prompts.textAnswers = {row.answer};
    s.document.renameActiveSection();
    EXPECT_EQ(summary(), row.after);
    EXPECT_EQ(s.view.told(), row.told);
    // Only a rename that changed something is there to undo.
    s.view.forget();
    s.document.undo();
    EXPECT_EQ(summary(), opened);
    EXPECT_EQ(s.view.told().empty(), row.told.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Renaming, testing::ValuesIn(renameCases), RowName());

} // namespace
} // namespace quillary

namespace quillary {
namespace {

// Where a section stands after the last undo or redo, for each place it
// stood before it: the sections the step added, removed or moved around.
struct WhereNowCase {
    const char *name;
    // Does an operation to a, b, c, d and records it.
    void (*operation)(SectionList &sections, NoteHistory &history);
    bool redoToo;            // undone, then redone
    std::vector<int> before; // the places asked about, before the last step
    std::vector<int> now;    // where they stand after it
};

const WhereNowCase whereNowCases[] = {
    {"lines_replaced_keeps_every_place",
     [](SectionList &s, NoteHistory &h) { h.linesReplaced(1, std::exchange(s[1].Lines, {"new"}), 1); }, false,
     {-1, 0, 1, 3}, {-1, 0, 1, 3}},
    {"insert_undone_drops_it_and_closes_the_gap",
     [](SectionList &s, NoteHistory &h) { s.insert(s.begin() + 1, TSection{"x", {}}), h.inserted(1, 0); }, false,
     {0, 1, 2, 4}, {0, -1, 1, 3}},
    {"insert_redone_opens_the_gap",
     [](SectionList &s, NoteHistory &h) { s.insert(s.begin() + 1, TSection{"x", {}}), h.inserted(1, 0); }, true,
     {0, 1, 3}, {0, 2, 4}},
    {"remove_undone_opens_the_gap",
     [](SectionList &s, NoteHistory &h) {
         TSection removed = s[1];
         s.erase(s.begin() + 1);
         h.removed(1, removed, 1);
     },
     false, {0, 1, 2}, {0, 2, 3}},
    {"remove_redone_drops_it_and_closes_the_gap",
     [](SectionList &s, NoteHistory &h) {
         TSection removed = s[1];
         s.erase(s.begin() + 1);
         h.removed(1, removed, 1);
     },
     true, {0, 1, 2, 3}, {0, -1, 1, 2}},
    {"move_down_undone_puts_it_back",
     [](SectionList &s, NoteHistory &h) { std::rotate(s.begin(), s.begin() + 1, s.begin() + 3), h.moved(0, 2, 0); },
     false, {0, 1, 2, 3}, {1, 2, 0, 3}},
    {"move_down_redone_moves_it_again",
     [](SectionList &s, NoteHistory &h) { std::rotate(s.begin(), s.begin() + 1, s.begin() + 3), h.moved(0, 2, 0); },
     true, {0, 1, 2, 3}, {2, 0, 1, 3}},
    {"rename_undone_keeps_every_place",
     [](SectionList &s, NoteHistory &h) { h.renamed(2, std::exchange(s[2].Name, "new"), 2); }, false,
     {-1, 0, 2, 3}, {-1, 0, 2, 3}},
    {"move_up_undone_puts_it_back_between_others",
     [](SectionList &s, NoteHistory &h) { std::rotate(s.begin() + 1, s.begin() + 3, s.begin() + 4), h.moved(3, 1, 3); },
     false, {-1, 0, 1, 2, 3}, {-1, 0, 3, 1, 2}},
    {"move_up_redone_moves_it_again_between_others",
     [](SectionList &s, NoteHistory &h) { std::rotate(s.begin() + 1, s.begin() + 3, s.begin() + 4), h.moved(3, 1, 3); },
     true, {-1, 0, 1, 2, 3}, {-1, 0, 2, 3, 1}},
};

class WhereNow : public testing::TestWithParam<WhereNowCase> {};

TEST_P(WhereNow, FollowsASectionThroughTheLastStep)
{
    SectionList sections = {{"a", {"a1"}}, {"b", {"b1"}}, {"c", {}}, {"d", {}}};
    NoteHistory history{sections};
    history.reset();
    GetParam().operation(sections, history);
    ASSERT_TRUE(history.undo(sections));
    if (GetParam().redoToo) {
        ASSERT_TRUE(history.redo(sections));
    }
    std::vector<int> now;
    for (const int index : GetParam().before)
        now.push_back(history.whereNow(index));
    EXPECT_EQ(now, GetParam().now);
}

INSTANTIATE_TEST_SUITE_P(Table, WhereNow, testing::ValuesIn(whereNowCases), RowName());

// A step of lines keeps only the lines that differ between the two texts, and
// its undo and redo give back each text exactly.
struct TrimCase {
    const char *name;
    Lines before;
    Lines after;
    Lines kept; // the lines of `before` the step holds
};

const TrimCase trimCases[] = {
    {"change_at_the_start", {"a", "b", "c", "d"}, {"A", "b", "c", "d"}, {"a"}},
    {"change_in_the_middle", {"a", "b", "c", "d"}, {"a", "B", "c", "d"}, {"b"}},
    {"change_at_the_end", {"a", "b", "c", "d"}, {"a", "b", "c", "D"}, {"d"}},
    {"lines_inserted", {"a", "b", "c"}, {"a", "x", "y", "b", "c"}, {}},
    {"lines_removed", {"a", "b", "c", "d"}, {"a", "d"}, {"b", "c"}},
    {"all_replaced", {"a", "b"}, {"x", "y", "z"}, {"a", "b"}},
    {"to_empty", {"a", "b"}, {}, {"a", "b"}},
    {"from_empty", {}, {"a", "b"}, {}},
    {"a_repeated_line_grows", {"x", "x", "b"}, {"x", "x", "x", "b"}, {}},
    {"a_repeated_line_shrinks", {"x", "x", "x", "x"}, {"x", "x", "x"}, {"x"}},
    {"blank_lines_shrink", {"", "", ""}, {""}, {"", ""}},
    {"the_same_line_at_both_ends_shrinks", {"a", "b", "a"}, {"a"}, {"b", "a"}},
    {"the_same_line_at_both_ends_grows", {"a"}, {"a", "b", "a"}, {}},
};

class TrimmedStep : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedStep, HoldsOnlyTheDifferingLinesAndRestoresBothTexts)
{
    const TrimCase &row = GetParam();
    SectionList sections = {{"a", {"a1"}}, {"b", row.before}, {"c", {"c1"}}};
    const SectionList before = sections;
    NoteHistory history{sections};
    history.reset();
    history.linesReplaced(1, std::exchange(sections[1].Lines, row.after), 1);
    const SectionList after = sections;

    // As much as a step that holds just the kept lines, for a section that had none.
    SectionList bare = {{"b", {}}};
    NoteHistory holdingKept{bare};
    holdingKept.linesReplaced(0, row.kept, 0);
    EXPECT_EQ(history.heldBytes(), holdingKept.heldBytes());

    ASSERT_TRUE(history.undo(sections));
    EXPECT_EQ(sections, before);
    ASSERT_TRUE(history.redo(sections));
    EXPECT_EQ(sections, after);
    ASSERT_TRUE(history.undo(sections));
    EXPECT_EQ(sections, before);
}

INSTANTIATE_TEST_SUITE_P(Table, TrimmedStep, testing::ValuesIn(trimCases), RowName());

// An accept that rewraps a text, joins or splits lines, or types a letter
// into a long one: the step holds the bytes that differ and a length for
// each line, and its undo and redo still give back each text exactly.
struct RewrapCase {
    const char *name;
    Lines before;
    Lines after;
    size_t heldAtMost; // bytes, beyond what a step that holds nothing takes
};

// 200 different lines of 100 bytes, and the same text with an "x" typed
// into its middle, cut into lines of 60 bytes.
Lines hundredByteLines()
{
    Lines lines;
    for (int i = 0; i < 200; ++i) {
        std::string line = "line " + std::to_string(i) + ' ';
        line.resize(100, char('a' + i % 26));
        lines.push_back(line);
    }
    return lines;
}

Lines rewrappedWithATypedLetter()
{
    std::string joined;
    for (const std::string &line : hundredByteLines())
        joined += line;
    joined.insert(10000, "x");
    Lines lines;
    for (size_t at = 0; at < joined.size(); at += 60)
        lines.push_back(joined.substr(at, 60));
    return lines;
}

const RewrapCase rewrapCases[] = {
    {"a_letter_typed_into_a_rewrapped_text", hundredByteLines(), rewrappedWithATypedLetter(), 200},
    {"lines_joined", {"ab", "cd", "ef"}, {"abcdef"}, 3},
    {"empty_lines_kept_apart", {"abc", "", "", "def"}, {"abcdef"}, 4},
    {"a_shorter_end_never_overlaps_the_start", {"aaa"}, {"aa"}, 2},
    {"a_longer_end_never_overlaps_the_start", {"aa"}, {"aaa"}, 1},
    {"bytes_of_any_value", {std::string("\xff\0z", 3), "q"}, {"\xff", std::string("\0z", 2), "r"}, 3},
};

class RewrapStep : public testing::TestWithParam<RewrapCase> {};

TEST_P(RewrapStep, HoldsTheDifferingBytesAndRestoresBothTexts)
{
    const RewrapCase &row = GetParam();
    SectionList sections = {{"a", {"a1"}}, {"b", row.before}, {"c", {"c1"}}};
    const SectionList before = sections;
    NoteHistory history{sections};
    history.reset();
    history.linesReplaced(1, std::exchange(sections[1].Lines, row.after), 1);
    const SectionList after = sections;

    SectionList bare = {{"b", {}}};
    NoteHistory holdingNothing{bare};
    holdingNothing.linesReplaced(0, {}, 0);
    EXPECT_LE(history.heldBytes() - holdingNothing.heldBytes(), row.heldAtMost);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(history.undo(sections));
        EXPECT_EQ(sections, before);
        ASSERT_TRUE(history.redo(sections));
        EXPECT_EQ(sections, after);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RewrapStep, testing::ValuesIn(rewrapCases), RowName());

// What the steps may hold. The note's first section holds one line of 1 000
// copies of a letter, or nothing ("-"); its second one line of
// `otherLength` letters. The steps may hold twice the note and at least
// `stepsAllowed` and a half steps of one such line. `ops` are, in order: a
// letter or "-" accepted into the first section, S save, U undo, R redo.
// `reach` is every state undo and redo reach afterwards, oldest first, the
// current one in brackets, a saved one starred.
struct LimitCase {
    const char *name;
    size_t stepsAllowed;
    size_t otherLength;
    const char *ops;
    const char *reach;
};

const LimitCase limitCases[] = {
    {"keeps_every_step_within_the_limit", 9, 0, "bcd", "a* b c [d]"},
    {"drops_the_oldest_steps_first", 2, 0, "bcde", "c d [e]"},
    {"a_saved_state_among_the_kept_steps_stays_saved", 2, 0, "bcSde", "c* d [e]"},
    {"a_saved_state_before_the_kept_steps_is_lost", 2, 0, "bScde", "c d [e]"},
    {"a_save_after_undo_follows_the_dropped_steps", 2, 0, "bcUSde", "b* d [e]"},
    {"an_undone_step_counts_what_it_holds_then", 2, 0, "b-Uc", "a* b [c]"},
    {"the_newest_step_stays_even_alone_above_the_limit", 0, 0, "bc-", "c [-]"},
    {"a_big_note_keeps_twice_its_own_size", 0, 1500, "bcdefg", "c d e f [g]"},
};

Lines linesOf(char state)
{
    return state == '-' ? Lines() : Lines{std::string(1000, state)};
}

char stateOf(const Lines &lines)
{
    if (lines.empty())
        return '-';
    return lines == linesOf(lines[0][0]) ? lines[0][0] : '?';
}

void accept(SectionList &sections, NoteHistory &history, char state)
{
    history.linesReplaced(0, std::exchange(sections[0].Lines, linesOf(state)), 0);
}

size_t bytesOfOneStep()
{
    SectionList sections = {{"s", linesOf('a')}};
    NoteHistory history{sections};
    accept(sections, history, 'b');
    return history.heldBytes();
}

class HistoryLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(HistoryLimit, DropsTheOldestStepsAndKeepsTheSavedState)
{
    const LimitCase &row = GetParam();
    SectionList sections = {{"s", linesOf('a')}, {"t", {std::string(row.otherLength, 't')}}};
    const size_t step = bytesOfOneStep();
    NoteHistory history{sections, row.stepsAllowed * step + step / 2};
    history.reset();
    for (const char *op = row.ops; *op; ++op) {
        if (*op == 'S')
            history.markSaved();
        else if (*op == 'U')
            ASSERT_TRUE(history.undo(sections));
        else if (*op == 'R')
            ASSERT_TRUE(history.redo(sections));
        else
            accept(sections, history, *op);
    }

    int back = 0;
    while (history.undo(sections))
        ++back;
    std::string reach;
    for (int at = 0;; ++at) {
        std::string state(1, stateOf(sections[0].Lines));
        if (history.isSaved())
            state += '*';
        reach += (at ? " " : "") + (at == back ? "[" + state + "]" : state);
        if (!history.redo(sections))
            break;
    }
    EXPECT_EQ(reach, row.reach);
}

INSTANTIATE_TEST_SUITE_P(Table, HistoryLimit, testing::ValuesIn(limitCases), RowName());

} // namespace
} // namespace quillary
