// SPDX-License-Identifier: GPL-3.0-or-later
// The note's operations without a window: what each does to the sections,
// the flags and the file name, which questions it asks, what it tells the
// view, and which files it writes.
#include "../support/tempfolder.h"
#include "../support/filebytes.h"
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "document/notedocument.h"
#include "document/notefileio.h"
#include "fileio/ioerror.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillary {

// GoogleTest prints a TSection in a failure message through this overload. It finds it by
// argument-dependent lookup, which is why it stands outside the anonymous namespace below. The
// section A of originalNote prints as "A" { "a1" "a2" }.
void PrintTo(const TSection &section, std::ostream *out)
{
    *out << '"' << section.Name << "\" {";
    for (const std::string &line : section.Lines)
        *out << " \"" << line << '"';
    *out << " }";
}

namespace {

using Lines = std::vector<std::string>;

// With the second argument left out, this gives a section without lines, the state in which a
// freshly made section appears in the tables.
TSection section(const std::string &name, const Lines &lines = {})
{
    return TSection{name, lines};
}

// The first line of a section is its name, the lines after it are its text, and the "% ====" line
// closes it. Read as a note this gives A with a1 and a2, then B without lines, which is what
// `opened` below holds. The line ends matter, because Holds::Original compares the file byte for
// byte.
const char originalNote[] = "A\r\na1\r\na2\r\n% ====\r\nB\r\n% ====\r\n";
const char acceptQuestion[] = "Changes was not accepted. Do you want to accept changes?";
const char deleteQuestion[] = "Are you sure you want to delete active section?";
const char renamePrompt[] = "Enter new name for active section";

// The note, a view that listens to it, scripted answers and a folder of its
// own. New sections are named "s0", "s1" and so on.
struct Scene {
    // The constructor's body runs once all members exist, so the view gets a finished document.
    // The link goes both ways: the document was given the view by reference, and the view now
    // knows whom to tell about edits.
    Scene() { view.attach(document); }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    // The questions asked, each as its kind and text, the folder written as
    // "DIR" and the text prompt's initial field in brackets.
    Lines asked() const
    {
        // Prompts with an empty text, such as "open" and "save", come out as their kind alone.
        // Since the temporary folder is replaced by DIR, the tables can hold whole questions, for
        // example "yesnocancel DIR/note.qlet was changed. Do you want to save changes?". The
        // folder must be set before this is called, because an empty one would match the start of
        // any text.
        Lines out;
        size_t prompt = 0;
        for (const ScriptedPrompts::Question &q : prompts.asked) {
            std::string text = q.text;
            if (text.compare(0, dir.size(), dir) == 0)
                text = "DIR" + text.substr(dir.size());
            std::string entry = text.empty() ? q.kind : q.kind + " " + text;
            // The initial fields lie in a list of their own, so the nth text prompt is paired with
            // the nth entry. at() throws if the two lists have come apart instead of reading past
            // the end.
            if (q.kind == "text")
                entry += " [" + prompts.textPromptInitials.at(prompt++) + "]";
            out.push_back(entry);
        }
        return out;
    }

    // view, prompts and stamps stand above document because its initializer refers to them.
    // Members are built in this order and destroyed in reverse, so the document is gone before the
    // things it refers to.
    RecordingView view;
    ScriptedPrompts prompts;
    // One counter serves both section names and date stamps. After Start::NewNote has used "s0"
    // the next new section is "s1", while in Start::Opened, where no name was made, insertDateTime
    // gets "s0".
    int stamps = 0;
    // The lambda captures this, so a Scene has to stay where it was built. A copy's document would
    // go on counting in the first Scene.
    NoteDocument document{view, prompts, [this] { return "s" + std::to_string(stamps++); }};
    // The fixture sets this in SetUp. A Scene made outside the fixture, as in AcceptHistory,
    // leaves it empty and must not touch files.
    std::string dir;
};

// Where a test starts from; each comment gives sections, selection, editor and flags.
enum class Start {
    NewNote,       // [s0] selected, editor empty, saved, accepted
    Edited,        // NewNote with "draft" typed: not accepted
    TwoSections,   // [s0: one, s1: two], s0 clicked while s1 is loaded: unsaved, no file
    Empty,         // the only section deleted: nothing selected, unsaved
    EmptyTyped,    // Empty with a key typed: not accepted either
    Opened,        // note.qlet [A: a1 a2, B] opened: A selected and loaded, saved
    OpenedChanged, // Opened with A's text changed to "a1 changed" and accepted: unsaved
    OpenedTyped,   // Opened with "typed" typed: not accepted
    OpenedEmpty,   // an empty file opened into a fresh note: no sections, saved, never accepted
};

// The state is reached by running the note's own operations, and then what they told and asked is
// wiped. The tables therefore list what the tested operation adds, while sections, selection,
// editor and flags stay as the start left them.
void start(Scene &s, Start from)
{
    switch (from) {
    case Start::NewNote:
    case Start::Edited:
    case Start::Empty:
    case Start::EmptyTyped:
        s.document.newDocument();
        if (from == Start::Edited)
            s.view.type({"draft"});
        if (from == Start::Empty || from == Start::EmptyTyped) {
            // deleteActiveSection asks before it deletes, so the answer has to be waiting. The
            // deletion leaves the note unsaved, which makes Empty differ from a note opened from
            // an empty file.
            s.prompts.yesNoAnswers = {true};
            s.document.deleteActiveSection();
        }
        if (from == Start::EmptyTyped)
            s.view.type({"x"});
        break;
    // Each typed text is accepted before the next step, because newSection offers unaccepted text
    // first and no answer is scripted for that question here.
    case Start::TwoSections:
        s.document.newDocument();
        s.view.type({"one"});
        s.document.acceptSection();
        s.document.newSection();
        s.view.type({"two"});
        s.document.acceptSection();
        // A click moves the selection and loads nothing. Afterwards s0 is selected while the
        // editor still holds "two" from s1, so a test can tell an operation on the selected
        // section from one on the loaded section.
        s.view.click(0);
        break;
    case Start::Opened:
    case Start::OpenedChanged:
    case Start::OpenedTyped:
        // The file has to exist before it is opened. It also stays in the folder, where
        // expectFiles later checks whether the operation left it alone.
        writeBytes(s.path("note.qlet"), originalNote);
        s.document.openDocument(s.path("note.qlet"));
        if (from == Start::OpenedChanged) {
            // The text is typed and accepted but not saved, so memory holds "a1", "changed" while
            // note.qlet still holds "a1", "a2".
            s.view.type({"a1", "changed"});
            s.document.acceptSection();
        }
        if (from == Start::OpenedTyped)
            s.view.type({"typed"});
        break;
    case Start::OpenedEmpty:
        // newDocument is not called here, so nothing has set the accepted mark before the open,
        // and opening a file without sections does not set it either.
        writeBytes(s.path("empty.qlet"), "");
        s.document.openDocument(s.path("empty.qlet"));
        break;
    }
    // This empties the view's record of messages and used files, not its list or editor. Without
    // it the rows would also have to list the messages of the setup.
    s.view.forget();
    // The questions and the initial fields of text prompts must be cleared together, since
    // Scene::asked pairs them by position.
    s.prompts.asked.clear();
    s.prompts.textPromptInitials.clear();
}

// The note as a user sees it after an operation.
struct Note {
    SectionList sections;
    // The index selected in the view's list, -1 for none. It need not be the section in the
    // editor; the LoadedSection tests check that one.
    int selected;
    Lines editor;
    bool saved;
    // False while the editor may hold text that was not yet stored in a section. It is independent
    // of saved: typing into a saved note gives saved true and accepted false.
    bool accepted;
    std::string fileName; // inside the test's folder; empty for none
};

// What a note file in the test's folder holds afterwards.
enum class Holds { Nothing, Original, TheNote };

// The defaults describe an operation that writes nothing, so a row may give {}. That also fits
// starts that opened no file, because Original accepts a note.qlet that does not exist.
struct Files {
    Holds note = Holds::Original; // note.qlet, which the Opened starts read
    Holds copy = Holds::Nothing;  // copy.qlet, a second file
};

// Shared by the table tests and the single tests. GoogleTest builds a new fixture for each test,
// so no row sees the note, the answers or the files of another.
class NoteDocumentTest : public testing::Test
{
protected:
    // Declared before the Scene, so the folder is there first and outlives the document, which may
    // still name files inside it.
    TempFolder m_temp{"test_notedocument"};
    void SetUp() override { s.dir = m_temp.path().string(); }

    // Compares the whole visible state, not just the part an operation should change. A row
    // thereby also fails when something it does not mention has moved. EXPECT is used throughout
    // so that one run shows all differences.
    void expectNote(const Note &expected) const
    {
        EXPECT_EQ(s.document.sections(), expected.sections);
        // The view keeps its own list of names, fed by messages such as insert, remove and rename.
        // Comparing it with the document's sections catches a change that was made in the note but
        // not passed on.
        Lines names;
        for (const TSection &each : s.document.sections())
            names.push_back(each.Name);
        EXPECT_EQ(s.view.names(), names) << "the list no longer shows the sections";
        EXPECT_EQ(s.view.selectedIndex(), expected.selected);
        EXPECT_EQ(s.view.editor(), expected.editor);
        EXPECT_EQ(s.document.isSaved(), expected.saved);
        EXPECT_EQ(s.document.isAccepted(), expected.accepted);
        // The empty name is handled apart, because s.path("") would give the folder with a slash
        // after it instead of an empty string.
        EXPECT_EQ(s.document.currentFileName(), expected.fileName.empty() ? "" : s.path(expected.fileName));
    }

    void expectQuestions(const Lines &expected) const
    {
        EXPECT_EQ(s.asked(), expected);
        for (const ScriptedPrompts::Question &q : s.prompts.asked) {
            // The caption is checked for the three kinds of question box. The file dialogs, "open"
            // and "save", are left out of it.
            if (q.kind == "yesno" || q.kind == "yesnocancel" || q.kind == "text") {
                EXPECT_EQ(q.caption, "Quillex") << q.text;
            }
        }
    }

    // Both names are looked at in each call, so a save that reaches the right file but also
    // touches the other one fails.
    void expectFiles(const Files &expected) const
    {
        expectFile("note.qlet", expected.note);
        expectFile("copy.qlet", expected.copy);
    }

    Scene s;

private:
    void expectFile(const std::string &name, Holds holds) const
    {
        const bool exists = std::filesystem::exists(s.path(name));
        switch (holds) {
        case Holds::Nothing:
            EXPECT_FALSE(exists) << name;
            break;
        case Holds::Original:
            if (exists) { // a start that opened nothing has no note.qlet to keep
                EXPECT_EQ(readBytes(s.path(name)), originalNote) << name;
            }
            break;
        case Holds::TheNote:
            // ASSERT returns from this helper at once, so the line below does not try to read a
            // file that is missing. The calling test goes on with its other checks.
            ASSERT_TRUE(exists) << name;
            // The file is read back and compared as sections, so this checks its content, not its
            // exact bytes. The comparison is with the note as it is now, so it has to run before
            // the test changes the note again.
            EXPECT_EQ(readNoteFile(s.path(name)), s.document.sections()) << name;
            break;
        }
    }
};

// Operations that write no file.

struct OperationCase {
    const char *name;
    Start start;
    // A plain function pointer, so the lambdas in the tables cannot capture anything. All they
    // need comes through the Scene.
    void (*act)(Scene &);
    Note expected;
    // The messages to the view, complete and in order. The number after "load" or "restore" is a
    // count of lines; after "reset", "select", "insert", "remove" and "rename" it is an index in
    // the list, with -1 for none.
    Lines told;
    Lines asked = {};
    // Set when the operation is expected to throw. The state is compared all the same, so such a
    // row also shows what a failure leaves behind.
    bool fails = false;
};

// The state Start::TwoSections leaves, for rows that expect it unchanged or reuse its sections. It
// must be defined above the tables: globals of one source file are initialized from top to bottom,
// and the tables copy it while they are built.
const Note twoSections{{section("s0", {"one"}), section("s1", {"two"})}, 0, {"two"}, false, true, ""};
const SectionList opened{section("A", {"a1", "a2"}), section("B")};

// A load with lines tells "load 2", "edit", "refresh", "refresh": filling the editor counts as an
// edit, which refreshes, and the load refreshes again at its end. A load of no lines has no "edit"
// and one refresh. The edit marks the note unaccepted, so a load has to set the accepted mark
// after the text is in the view; otherwise the opened rows would end with accepted false.
const OperationCase operationCases[] = {
    {"new_document_drops_the_file_and_unaccepted_text", Start::OpenedTyped,
     [](Scene &s) { s.document.newDocument(); },
     {{section("s0")}, 0, {}, true, true, ""}, {"reset 0", "load 0", "refresh", "refresh"}},
    {"new_document_after_the_last_section_was_deleted", Start::Empty,
     [](Scene &s) { s.document.newDocument(); },
     {{section("s1")}, 0, {}, true, true, ""}, {"reset 0", "load 0", "refresh", "refresh"}},

    {"load_shows_the_section_and_drops_unaccepted_text", Start::OpenedTyped,
     [](Scene &s) { s.document.loadSection(0); },
     {opened, 0, {"a1", "a2"}, true, true, "note.qlet"}, {"load 2", "edit", "refresh", "refresh"}},
    {"load_leaves_the_selection_where_it_is", Start::OpenedTyped,
     [](Scene &s) { s.document.loadSection(1); },
     {opened, 0, {}, true, true, "note.qlet"}, {"load 0", "refresh"}},
    {"load_of_none_does_nothing", Start::OpenedTyped,
     [](Scene &s) { s.document.loadSection(-1); },
     {opened, 0, {"typed"}, true, false, "note.qlet"}, {}},

    {"accept_stores_the_editor_in_the_selected_section", Start::Edited,
     [](Scene &s) { s.document.acceptSection(); },
     {{section("s0", {"draft"})}, 0, {"draft"}, false, true, ""}, {"refresh"}},
    {"accept_goes_to_the_selected_section_not_the_loaded_one", Start::TwoSections,
     [](Scene &s) { s.document.acceptSection(); },
     {{section("s0", {"two"}), section("s1", {"two"})}, 0, {"two"}, false, true, ""}, {"refresh"}},
    {"accept_of_unchanged_text_still_marks_unsaved", Start::Opened,
     [](Scene &s) { s.document.acceptSection(); },
     {opened, 0, {"a1", "a2"}, false, true, "note.qlet"}, {"refresh"}},
    {"accept_takes_the_lines_as_the_view_displays_them", Start::Opened,
     [](Scene &s) {
         // display changes what the editor shows without telling an edit, which is why a lone
         // "refresh" is expected. The three lines go into the section as they are shown, the empty
         // last one included.
         s.view.display({"a line too long for ", "the editor", ""});
         s.document.acceptSection();
     },
     {{section("A", {"a line too long for ", "the editor", ""}), section("B")}, 0,
      {"a line too long for ", "the editor", ""}, false, true, "note.qlet"},
     {"refresh"}},
    {"accept_without_selection_does_nothing", Start::EmptyTyped,
     [](Scene &s) { s.document.acceptSection(); },
     {{}, -1, {}, false, false, ""}, {}},

    {"new_section_is_appended_selected_and_loaded", Start::NewNote,
     [](Scene &s) { s.document.newSection(); },
     {{section("s0"), section("s1")}, 1, {}, false, true, ""},
     {"insert 1", "select 1", "load 0", "refresh", "refresh"}},
    {"new_section_in_a_note_without_sections", Start::Empty,
     [](Scene &s) { s.document.newSection(); },
     {{section("s1")}, 0, {}, false, true, ""}, {"insert 0", "select 0", "load 0", "refresh", "refresh"}},

    {"delete_yes_removes_the_selected_section_selects_none_and_keeps_the_editor", Start::TwoSections,
     [](Scene &s) {
         // The selected s0 goes while s1 is in the editor, so "two" must stay there. The selection
         // becomes -1 and does not move on to a neighbour.
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     {{section("s1", {"two"})}, -1, {"two"}, false, true, ""}, {"remove 0", "refresh"},
     {std::string("yesno ") + deleteQuestion}},
    {"delete_yes_of_the_loaded_section_empties_the_editor", Start::Opened,
     [](Scene &s) {
         // Here A is both selected and loaded, so its text goes with it. The expected messages are
         // the same kind as for another section, a remove and a refresh, with no load.
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     {{section("B")}, -1, {}, false, true, "note.qlet"}, {"remove 0", "refresh"},
     {std::string("yesno ") + deleteQuestion}},
    {"delete_no_keeps_everything", Start::Opened,
     [](Scene &s) {
         s.prompts.yesNoAnswers = {false};
         s.document.deleteActiveSection();
     },
     {opened, 0, {"a1", "a2"}, true, true, "note.qlet"}, {}, {std::string("yesno ") + deleteQuestion}},
    {"delete_without_selection_asks_nothing", Start::Empty,
     [](Scene &s) { s.document.deleteActiveSection(); },
     {{}, -1, {}, false, true, ""}, {}},

    {"rename_names_section_and_item_and_refreshes", Start::TwoSections,
     [](Scene &s) {
         // The prompt starts out with the current name, so the expected question ends in [s0].
         s.prompts.textAnswers = {"renamed"};
         s.document.renameActiveSection();
     },
     {{section("renamed", {"one"}), section("s1", {"two"})}, 0, {"two"}, false, true, ""}, {"rename 0", "refresh"},
     {std::string("text ") + renamePrompt + " [s0]"}},
    {"rename_to_empty_text_marks_unsaved", Start::Opened,
     [](Scene &s) {
         // An empty string is an answer and becomes the name. It must not be mistaken for a
         // cancelled prompt, which the next row scripts as std::nullopt.
         s.prompts.textAnswers = {""};
         s.document.renameActiveSection();
     },
     {{section("", {"a1", "a2"}), section("B")}, 0, {"a1", "a2"}, false, true, "note.qlet"}, {"rename 0", "refresh"},
     {std::string("text ") + renamePrompt + " [A]"}},
    {"rename_cancelled_keeps_the_name", Start::Opened,
     [](Scene &s) {
         s.prompts.textAnswers = {std::nullopt};
         s.document.renameActiveSection();
     },
     {opened, 0, {"a1", "a2"}, true, true, "note.qlet"}, {}, {std::string("text ") + renamePrompt + " [A]"}},
    {"rename_without_selection_asks_nothing", Start::Empty,
     [](Scene &s) { s.document.renameActiveSection(); },
     {{}, -1, {}, false, true, ""}, {}},

    {"date_time_appends_a_stamp_line_as_an_edit", Start::Opened,
     [](Scene &s) { s.document.insertDateTime(); },
     {opened, 0, {"a1", "a2", "s0"}, true, false, "note.qlet"}, {"append", "edit", "refresh", "refresh"}},
    {"date_time_without_selection_vanishes_but_marks_unaccepted", Start::Empty,
     [](Scene &s) { s.document.insertDateTime(); },
     {{}, -1, {}, false, false, ""}, {"append", "edit", "refresh", "refresh"}},

    {"editor_change_marks_unaccepted", Start::Opened,
     [](Scene &s) { s.document.editorChanged(); },
     {opened, 0, {"a1", "a2"}, true, false, "note.qlet"}, {"refresh"}},

    {"free_sections_empties_list_and_editor_without_refresh", Start::TwoSections,
     [](Scene &s) { s.document.freeSections(); },
     {{}, -1, {}, false, true, ""}, {"clear", "reset -1"}},

    {"open_replaces_the_note_and_loads_the_first_section", Start::TwoSections,
     [](Scene &s) {
         // TwoSections makes no file, so the act writes it first. openDocument itself replaces the
         // unsaved note without a question; asking is left to the variants tested under Replacing.
         writeBytes(s.path("note.qlet"), originalNote);
         s.document.openDocument(s.path("note.qlet"));
     },
     {opened, 0, {"a1", "a2"}, true, true, "note.qlet"},
     {"reset 0", "load 2", "edit", "refresh", "refresh", "refresh"}},
    {"open_of_an_empty_file_leaves_no_sections_and_the_accepted_mark", Start::Edited,
     [](Scene &s) {
         // Without sections there is nothing to load, and it is the load that sets the accepted
         // mark. The false left by the typed "draft" therefore stays, although the note counts as
         // saved and the editor is empty.
         writeBytes(s.path("empty.qlet"), "");
         s.document.openDocument(s.path("empty.qlet"));
     },
     {{}, -1, {}, true, false, "empty.qlet"}, {"clear", "reset -1", "refresh"}},
    {"open_of_a_missing_file_leaves_everything_as_it_was", Start::TwoSections,
     [](Scene &s) { s.document.openDocument(s.path("missing.qlet")); },
     twoSections, {}, {}, true},
    {"open_with_dialog_opens_the_chosen_file", Start::NewNote,
     [](Scene &s) {
         // The note is new and accepted, so there is nothing to offer and the file dialog is the
         // one thing asked. From there on the messages are those of openDocument.
         writeBytes(s.path("note.qlet"), originalNote);
         s.prompts.openAnswers = {s.path("note.qlet")};
         s.document.openDocumentWithDialog();
     },
     {opened, 0, {"a1", "a2"}, true, true, "note.qlet"},
     {"reset 0", "load 2", "edit", "refresh", "refresh", "refresh"}, {"open"}},
    {"open_with_dialog_cancelled_does_nothing", Start::NewNote,
     [](Scene &s) {
         s.prompts.openAnswers = {std::nullopt};
         s.document.openDocumentWithDialog();
     },
     {{section("s0")}, 0, {}, true, true, ""}, {}, {"open"}},
};

// One test body for four tables: the operations here, and further down going to a section, loading
// after asking, and deleting with unaccepted text.
class Operations : public NoteDocumentTest, public testing::WithParamInterface<OperationCase>
{
};

TEST_P(Operations, ChangeNoteAndViewAsTheirTableSays)
{
    const OperationCase &row = GetParam();
    start(s, row.start);
    bool failed = false;
    // The exception is caught so that the checks below still run on the state it left. For the
    // missing file they must find the two sections, the selection and the editor as they were, and
    // nothing told to the view.
    try {
        row.act(s);
    } catch (const std::exception &) {
        failed = true;
    }
    EXPECT_EQ(failed, row.fails);
    expectNote(row.expected);
    EXPECT_EQ(s.view.told(), row.told);
    expectQuestions(row.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, Operations, testing::ValuesIn(operationCases), RowName());

// The save commands: the note's own file, a chosen one, or none.

struct SaveCase {
    const char *name;
    Start start;
    bool (*act)(Scene &);
    // What the command returns: true when a file was written, false when the dialog was cancelled.
    bool result;
    Note expected;
    Files files;
    Lines told;
    Lines asked = {};
};

// The sections of Start::OpenedChanged. They differ from originalNote in one line of A, so a file
// shows whether it was written after the change.
const SectionList changed{section("A", {"a1", "changed"}), section("B")};

// A note becomes saved when it is written to its own file, or when it had no name and takes the
// chosen one. Writing a named note to a different file leaves its name and its unsaved mark alone
// and brings no refresh. The rows go through all these paths by save, saveDocument and
// saveDocumentAs.
const SaveCase saveCases[] = {
    {"save_writes_a_named_note_to_its_own_file", Start::OpenedChanged,
     [](Scene &s) { return s.document.save(); }, true,
     {changed, 0, {"a1", "changed"}, true, true, "note.qlet"}, {Holds::TheNote, Holds::Nothing}, {"refresh"}},
    {"save_of_an_unnamed_note_asks_for_a_file_and_binds_it", Start::TwoSections,
     [](Scene &s) {
         s.prompts.saveAnswers = {s.path("copy.qlet")};
         return s.document.save();
     },
     true, {twoSections.sections, 0, {"two"}, true, true, "copy.qlet"}, {Holds::Nothing, Holds::TheNote},
     {"refresh"}, {"save"}},
    {"save_of_an_unnamed_note_cancelled_writes_nothing", Start::TwoSections,
     [](Scene &s) {
         s.prompts.saveAnswers = {std::nullopt};
         return s.document.save();
     },
     false, twoSections, {Holds::Nothing, Holds::Nothing}, {}, {"save"}},
    {"save_document_to_another_file_writes_a_copy_that_leaves_the_note_unsaved", Start::OpenedChanged,
     [](Scene &s) { return s.document.saveDocument(s.path("copy.qlet")); }, true,
     {changed, 0, {"a1", "changed"}, false, true, "note.qlet"}, {Holds::Original, Holds::TheNote}, {}},
    {"save_as_writes_a_copy_that_leaves_the_note_unsaved", Start::OpenedChanged,
     [](Scene &s) {
         s.prompts.saveAnswers = {s.path("copy.qlet")};
         return s.document.saveDocumentAs();
     },
     true, {changed, 0, {"a1", "changed"}, false, true, "note.qlet"}, {Holds::Original, Holds::TheNote}, {},
     {"save"}},
    {"save_as_onto_the_own_file_saves_the_note", Start::OpenedChanged,
     [](Scene &s) {
         // The dialog returns the path the note already has. This must count as an ordinary save:
         // the note becomes saved and a refresh is told, unlike with copy.qlet in the row above.
         s.prompts.saveAnswers = {s.path("note.qlet")};
         return s.document.saveDocumentAs();
     },
     true, {changed, 0, {"a1", "changed"}, true, true, "note.qlet"}, {Holds::TheNote, Holds::Nothing},
     {"refresh"}, {"save"}},
    {"save_as_of_an_unnamed_note_binds_it_to_the_file", Start::TwoSections,
     [](Scene &s) {
         s.prompts.saveAnswers = {s.path("copy.qlet")};
         // The second save shows that the name was really taken. It must write without a dialog,
         // so one "save" is asked but two refreshes are told, one for each write. The && keeps it
         // from running if the first was cancelled.
         return s.document.saveDocumentAs() && s.document.save();
     },
     true, {twoSections.sections, 0, {"two"}, true, true, "copy.qlet"}, {Holds::Nothing, Holds::TheNote},
     {"refresh", "refresh"}, {"save"}},
    {"save_as_cancelled_writes_nothing", Start::OpenedChanged,
     [](Scene &s) {
         s.prompts.saveAnswers = {std::nullopt};
         return s.document.saveDocumentAs();
     },
     false, {changed, 0, {"a1", "changed"}, false, true, "note.qlet"}, {Holds::Original, Holds::Nothing}, {},
     {"save"}},
};

class Saving : public NoteDocumentTest, public testing::WithParamInterface<SaveCase>
{
};

TEST_P(Saving, WritesWhereItsTableSays)
{
    const SaveCase &row = GetParam();
    start(s, row.start);
    // No exception is expected from these rows, so none is caught; GoogleTest reports one that
    // escapes as a failure of the test.
    EXPECT_EQ(row.act(s), row.result);
    expectNote(row.expected);
    expectFiles(row.files);
    EXPECT_EQ(s.view.told(), row.told);
    expectQuestions(row.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, Saving, testing::ValuesIn(saveCases), RowName());

// Closing: every path through the two questions.

struct CloseCase {
    const char *name;
    Start start;
    // Answers in the order of the questions. With unaccepted text the first goes to the accept
    // question and the second, if it comes to that, to the save question.
    std::vector<Answer> answers;
    // What offerToKeepWork returns. No in the save question gives true as well, since the user has
    // agreed to lose the changes; Cancel gives false.
    bool mayClose;
    Note expected;
    Files files = {};
    Lines asked = {};
    // The save dialog's answer, a file in the test's folder; cancelled when empty.
    std::string saveAs = {};
};

// A note without a file name is called Noname.qlet in the question. One with a name is shown with
// its full path, which Scene::asked shortens to DIR.
const std::string saveQuestionNoname = "yesnocancel Noname.qlet was changed. Do you want to save changes?";
const std::string saveQuestionNote = "yesnocancel DIR/note.qlet was changed. Do you want to save changes?";
const std::string acceptQuestionAsked = std::string("yesnocancel ") + acceptQuestion;
const SectionList drafted{section("s0", {"draft"})};
// Start::Edited after a Yes to the accept question: the text is now in s0, which makes the note
// unsaved. It is expected both when the user then declines to save and when he cancels there,
// because closing does not take the accept back.
const Note draftAccepted{drafted, 0, {"draft"}, false, true, ""};

// The accept question has to come first, because its answer decides whether there is something to
// save. Edited is saved but unaccepted: on Yes "draft" goes into s0, the note turns unsaved and
// the save question follows; on No it is still saved and closes at once. Without a selection Yes
// stores nothing, so OpenedEmpty closes without a second question while EmptyTyped, unsaved from
// the start, is still asked.
const CloseCase closeCases[] = {
    {"saved_and_accepted_closes_without_a_question", Start::NewNote, {}, true,
     {{section("s0")}, 0, {}, true, true, ""}},

    {"unsaved_yes_without_a_name_saves_through_the_dialog", Start::TwoSections, {Answer::Yes}, true,
     {twoSections.sections, 0, {"two"}, true, true, "copy.qlet"}, {Holds::Nothing, Holds::TheNote},
     {saveQuestionNoname, "save"}, "copy.qlet"},
    {"unsaved_yes_with_the_dialog_cancelled_stays_open", Start::TwoSections, {Answer::Yes}, false, twoSections,
     {Holds::Nothing, Holds::Nothing}, {saveQuestionNoname, "save"}},
    {"unsaved_no_closes_without_saving", Start::TwoSections, {Answer::No}, true, twoSections,
     {Holds::Nothing, Holds::Nothing}, {saveQuestionNoname}},
    {"unsaved_cancel_stays_open", Start::TwoSections, {Answer::Cancel}, false, twoSections,
     {Holds::Nothing, Holds::Nothing}, {saveQuestionNoname}},
    {"unsaved_yes_with_a_name_saves_to_its_file", Start::OpenedChanged, {Answer::Yes}, true,
     {changed, 0, {"a1", "changed"}, true, true, "note.qlet"}, {Holds::TheNote, Holds::Nothing},
     {saveQuestionNote}},
    {"unsaved_no_with_a_name_closes_and_leaves_the_file", Start::OpenedChanged, {Answer::No}, true,
     {changed, 0, {"a1", "changed"}, false, true, "note.qlet"}, {}, {saveQuestionNote}},
    {"unsaved_cancel_with_a_name_stays_open", Start::OpenedChanged, {Answer::Cancel}, false,
     {changed, 0, {"a1", "changed"}, false, true, "note.qlet"}, {}, {saveQuestionNote}},

    {"unaccepted_cancel_stays_open_and_keeps_the_text", Start::Edited, {Answer::Cancel}, false,
     {{section("s0")}, 0, {"draft"}, true, false, ""}, {}, {acceptQuestionAsked}},
    {"unaccepted_no_on_a_saved_note_closes_at_once", Start::Edited, {Answer::No}, true,
     {{section("s0")}, 0, {"draft"}, true, false, ""}, {}, {acceptQuestionAsked}},
    {"unaccepted_yes_accepts_and_then_asks_to_save", Start::Edited, {Answer::Yes, Answer::No}, true,
     draftAccepted, {}, {acceptQuestionAsked, saveQuestionNoname}},
    {"unaccepted_yes_then_cancel_stays_open_with_the_text_accepted", Start::Edited,
     {Answer::Yes, Answer::Cancel}, false, draftAccepted, {}, {acceptQuestionAsked, saveQuestionNoname}},
    {"unaccepted_yes_yes_saves_the_accepted_text_through_the_dialog", Start::Edited, {Answer::Yes, Answer::Yes},
     true, {drafted, 0, {"draft"}, true, true, "copy.qlet"}, {Holds::Nothing, Holds::TheNote},
     {acceptQuestionAsked, saveQuestionNoname, "save"}, "copy.qlet"},
    {"unaccepted_yes_yes_with_a_name_saves_to_its_file", Start::OpenedTyped, {Answer::Yes, Answer::Yes}, true,
     {{section("A", {"typed"}), section("B")}, 0, {"typed"}, true, true, "note.qlet"},
     {Holds::TheNote, Holds::Nothing}, {acceptQuestionAsked, saveQuestionNote}},
    {"unaccepted_yes_without_selection_on_a_saved_note_closes", Start::OpenedEmpty, {Answer::Yes}, true,
     {{}, -1, {}, true, false, "empty.qlet"}, {}, {acceptQuestionAsked}},
    {"unaccepted_yes_without_selection_on_an_unsaved_note_asks_to_save", Start::EmptyTyped,
     {Answer::Yes, Answer::No}, true, {{}, -1, {}, false, false, ""}, {},
     {acceptQuestionAsked, saveQuestionNoname}},
    {"unaccepted_no_on_an_unsaved_note_asks_to_save", Start::EmptyTyped, {Answer::No, Answer::Cancel}, false,
     {{}, -1, {}, false, false, ""}, {}, {acceptQuestionAsked, saveQuestionNoname}},
};

class Closing : public NoteDocumentTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(Closing, FollowsTheAnswers)
{
    const CloseCase &row = GetParam();
    start(s, row.start);
    s.prompts.yesNoCancelAnswers.assign(row.answers.begin(), row.answers.end());
    // A dialog answer is scripted for all rows, also for those that should not reach the dialog.
    // Whether it was shown is decided by the expected questions, which then contain "save" or not.
    if (row.saveAs.empty())
        s.prompts.saveAnswers = {std::nullopt};
    else
        s.prompts.saveAnswers = {s.path(row.saveAs)};
    EXPECT_EQ(s.document.offerToKeepWork(), row.mayClose);
    expectNote(row.expected);
    expectFiles(row.files);
    expectQuestions(row.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, Closing, testing::ValuesIn(closeCases), RowName());

// Which section the editor holds: set by a load, never by a click, and kept
// on the same section when another one is removed.

struct LoadedCase {
    const char *name;
    Start start;
    void (*act)(Scene &);
    // The index of the section whose text the editor holds, -1 for none.
    int loaded;
};

// The loaded section is known by its index, so whatever shifts the list has to shift the index
// with it: deleting, moving, and undoing or redoing either. Most rows use TwoSections, where s0 is
// selected and s1 is loaded, so mixing up the two indexes gives a wrong number.
const LoadedCase loadedCases[] = {
    {"a_new_note_holds_its_section", Start::Empty, [](Scene &s) { s.document.newDocument(); }, 0},
    {"a_click_loads_nothing", Start::TwoSections, [](Scene &) {}, 1},
    {"load_holds_the_loaded_one", Start::Opened, [](Scene &s) { s.document.loadSection(1); }, 1},
    {"load_of_none_keeps_it", Start::TwoSections, [](Scene &s) { s.document.loadSection(-1); }, 1},
    {"accept_into_another_section_holds_that_one", Start::TwoSections, [](Scene &s) { s.document.acceptSection(); },
     0},
    {"an_opened_note_holds_the_first", Start::Opened, [](Scene &) {}, 0},
    {"typing_keeps_it", Start::OpenedTyped, [](Scene &) {}, 0},
    {"an_empty_file_holds_none", Start::OpenedEmpty, [](Scene &) {}, -1},
    {"new_section_holds_the_new_one", Start::TwoSections, [](Scene &s) { s.document.newSection(); }, 2},
    {"open_holds_the_first", Start::TwoSections,
     [](Scene &s) {
         writeBytes(s.path("note.qlet"), originalNote);
         s.document.openDocument(s.path("note.qlet"));
     },
     0},
    {"open_of_an_empty_file_holds_none", Start::Opened,
     [](Scene &s) {
         writeBytes(s.path("empty.qlet"), "");
         s.document.openDocument(s.path("empty.qlet"));
     },
     -1},
    {"open_of_a_missing_file_keeps_it", Start::TwoSections,
     [](Scene &s) {
         // The test body below does not catch, so the act swallows the error itself. What matters
         // is that s1 is still the loaded section after the failed open.
         try {
             s.document.openDocument(s.path("missing.qlet"));
         } catch (const std::exception &) {
         }
     },
     1},
    {"deleting_the_loaded_section_holds_none", Start::TwoSections,
     [](Scene &s) {
         s.view.click(1);
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     -1},
    {"deleting_one_before_it_follows_it", Start::TwoSections,
     [](Scene &s) {
         // s0 at index 0 goes and s1 moves from 1 to 0. The editor still holds s1, so the loaded
         // index must become 0; left at 1 it would point past the end of the list.
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     0},
    {"deleting_one_after_it_keeps_it", Start::Opened,
     [](Scene &s) {
         // A is loaded at 0 and B, behind it, is deleted. The index must stay 0, so a plain
         // "subtract one on each delete" would fail here.
         s.view.click(1);
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
     },
     0},
    {"free_sections_holds_none", Start::Opened, [](Scene &s) { s.document.freeSections(); }, -1},
    {"moving_it_follows_it", Start::TwoSections,
     [](Scene &s) {
         s.view.click(1);
         s.document.moveActiveSectionUp();
     },
     0},
    {"moving_another_past_it_shifts_it", Start::TwoSections, [](Scene &s) { s.document.moveActiveSectionDown(); },
     0},
    {"undoing_a_move_follows_it_back", Start::TwoSections,
     [](Scene &s) {
         // The loaded s1 moves from 1 to 0, and the undo brings it back to 1 together with the
         // index.
         s.view.click(1);
         s.document.moveActiveSectionUp();
         s.document.undo();
     },
     1},
    {"undoing_a_delete_before_it_follows_it", Start::TwoSections,
     [](Scene &s) {
         // The delete takes the loaded index from 1 to 0, and the undo puts s0 back in front of
         // it, so it is 1 again.
         s.prompts.yesNoAnswers = {true};
         s.document.deleteActiveSection();
         s.document.undo();
     },
     1},
    {"redoing_a_move_follows_it_again", Start::TwoSections,
     [](Scene &s) {
         s.view.click(1);
         s.document.moveActiveSectionUp();
         s.document.undo();
         s.document.redo();
     },
     0},
    {"undoing_the_new_section_it_holds_holds_none", Start::TwoSections,
     [](Scene &s) {
         // The new section is appended at 2 and loaded. When the undo removes it the editor's
         // section is gone, so the index becomes -1 and does not fall back to s1, which was loaded
         // before.
         s.document.newSection();
         s.document.undo();
     },
     -1},
    {"undoing_a_new_section_after_it_keeps_it", Start::TwoSections,
     [](Scene &s) {
         // As above, but s1 is loaded again before the undo. The section removed at 2 lies behind
         // it, so 1 stays.
         s.document.newSection();
         s.document.loadSection(1);
         s.document.undo();
     },
     1},
};

class LoadedSection : public NoteDocumentTest, public testing::WithParamInterface<LoadedCase>
{
};

TEST_P(LoadedSection, FollowsLoadsAndRemovals)
{
    const LoadedCase &row = GetParam();
    start(s, row.start);
    row.act(s);
    EXPECT_EQ(s.document.loadedSection(), row.loaded);
    // The view holds an index of its own, set by what the note tells it. The two must agree after
    // each operation, or the window would mark the wrong section as the one being edited.
    EXPECT_EQ(s.view.loaded(), row.loaded) << "the view was not told";
}

INSTANTIATE_TEST_SUITE_P(Table, LoadedSection, testing::ValuesIn(loadedCases), RowName());

// The files the note tells its view it was read from or written to.

struct FileUsedCase {
    const char *name;
    Start start;
    void (*act)(Scene &);
    Lines used; // inside the test's folder
};

// Start::Opened has itself read note.qlet, but start() wipes that, so the last row's empty list
// shows that newDocument adds nothing.
const FileUsedCase fileUsedCases[] = {
    {"open_tells_the_path", Start::NewNote,
     [](Scene &s) {
         writeBytes(s.path("note.qlet"), originalNote);
         s.prompts.openAnswers = {s.path("note.qlet")};
         s.document.openDocumentWithDialog();
     },
     {"note.qlet"}},
    {"open_of_a_missing_file_tells_nothing", Start::NewNote,
     [](Scene &s) { s.document.openDocument(s.path("missing.qlet")); }, {}},
    {"save_tells_the_notes_own_file", Start::OpenedChanged, [](Scene &s) { s.document.save(); }, {"note.qlet"}},
    {"save_as_tells_the_copy", Start::OpenedChanged,
     [](Scene &s) {
         s.prompts.saveAnswers = {s.path("copy.qlet")};
         s.document.saveDocumentAs();
     },
     {"copy.qlet"}},
    {"save_as_cancelled_tells_nothing", Start::OpenedChanged,
     [](Scene &s) {
         s.prompts.saveAnswers = {std::nullopt};
         s.document.saveDocumentAs();
     },
     {}},
    {"a_failed_save_tells_nothing", Start::OpenedChanged,
     [](Scene &s) { s.document.saveDocument(s.path("no folder/copy.qlet")); }, {}},
    {"new_document_tells_nothing", Start::Opened, [](Scene &s) { s.document.newDocument(); }, {}},
};

class FileUsed : public NoteDocumentTest, public testing::WithParamInterface<FileUsedCase>
{
};

TEST_P(FileUsed, IsToldOnlyAfterTheFileWasReadOrWritten)
{
    const FileUsedCase &row = GetParam();
    start(s, row.start);
    // Two rows fail on purpose, one opening a missing file and one saving into a missing folder.
    // The error itself is not the point here, so it is dropped and the list is checked afterwards;
    // it must still be empty.
    try {
        row.act(s);
    } catch (const std::exception &) {
    }
    Lines expected;
    for (const std::string &name : row.used)
        expected.push_back(s.path(name));
    EXPECT_EQ(s.view.filesUsed(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FileUsed, testing::ValuesIn(fileUsedCases), RowName());

// Moving to a match in another section: unaccepted text is offered first.

const OperationCase goToSectionCases[] = {
    {"selects_and_loads_the_section", Start::Opened,
     [](Scene &s) { EXPECT_TRUE(s.document.goToSection(1)); },
     {opened, 1, {}, true, true, "note.qlet"}, {"select 1", "load 0", "refresh"}},
    {"yes_accepts_into_the_active_section_first", Start::OpenedTyped,
     [](Scene &s) {
         // The first "refresh" belongs to the accept, which stores "typed" in A before the
         // selection moves. In the opposite order the text would land in B, since an accept goes
         // to the selected section.
         s.prompts.yesNoCancelAnswers = {Answer::Yes};
         EXPECT_TRUE(s.document.goToSection(1));
     },
     {{section("A", {"typed"}), section("B")}, 1, {}, false, true, "note.qlet"},
     {"refresh", "select 1", "load 0", "refresh"}, {acceptQuestionAsked}},
    {"no_drops_the_text", Start::OpenedTyped,
     [](Scene &s) {
         // The text is dropped without touching A, so the note stays saved, in contrast to the Yes
         // row.
         s.prompts.yesNoCancelAnswers = {Answer::No};
         EXPECT_TRUE(s.document.goToSection(1));
     },
     {opened, 1, {}, true, true, "note.qlet"}, {"select 1", "load 0", "refresh"}, {acceptQuestionAsked}},
    {"cancel_changes_nothing", Start::OpenedTyped,
     [](Scene &s) {
         s.prompts.yesNoCancelAnswers = {Answer::Cancel};
         EXPECT_FALSE(s.document.goToSection(1));
     },
     {opened, 0, {"typed"}, true, false, "note.qlet"}, {}, {acceptQuestionAsked}},
};

INSTANTIATE_TEST_SUITE_P(GoToSection, Operations, testing::ValuesIn(goToSectionCases), RowName());

// Accepts that change one line of a long section keep that line only, as
// much as the same accepts in a section of three lines, and undo them all.
TEST(AcceptHistory, KeepsOnlyTheChangedLinesWhateverTheSectionsLength)
{
    // Runs the same 21 accepts on a section of the given length and returns what the history holds
    // afterwards. The Scene is local, so both lengths start with an empty history.
    const auto heldByAccepts = [](size_t lineCount) {
        Scene s;
        start(s, Start::NewNote);
        Lines lines;
        for (size_t i = 0; i < lineCount; ++i)
            lines.push_back("line " + std::to_string(i));
        lines[lineCount / 2] = "the middle";
        const Lines original = lines;
        s.view.type(lines);
        // This accept puts the whole text into an empty section and is in the history too. The
        // counts can therefore match only if that step does not grow with the text it stored.
        s.document.acceptSection();
        for (int i = 0; i < 20; ++i) {
            lines[lineCount / 2] = "change " + std::to_string(i);
            s.view.type(lines);
            s.document.acceptSection();
        }
        // Read before the undos, while all the accepts can still be taken back.
        const size_t held = s.document.history().heldBytes();
        // Twenty undos take back the twenty changes and stop at the first accepted text. One more
        // would undo that accept too and empty the section.
        for (int i = 0; i < 20; ++i)
            s.document.undo();
        EXPECT_EQ(s.document.sections().at(0).Lines, original) << lineCount << " lines";
        return held;
    };
    EXPECT_EQ(heldByAccepts(100000), heldByAccepts(3));
}

// A note brought back from a snapshot.

NoteSnapshot keptNote(const std::string &fileName)
{
    // The selected and the loaded section differ on purpose, so a recovery that swaps them or uses
    // one for both is noticed. The editor's text belongs to K0 but is not in its lines, as in a
    // note left in the middle of typing.
    NoteSnapshot snapshot;
    snapshot.state.fileName = fileName;
    snapshot.state.isAccepted = false;
    snapshot.state.selectedSection = 1;
    snapshot.state.loadedSection = 0;
    // The empty last entry is a line break at the end of the text. The view is told "restore 3",
    // while its editor afterwards reads as the two lines before it.
    snapshot.state.editorText = {"kept", "typing", ""};
    snapshot.sections = {section("K0", {"k"}), section("K1")};
    return snapshot;
}

TEST_F(NoteDocumentTest, RecoverReplacesTheNoteMarkedUnsavedWithTheEditorAsItWas)
{
    // The opened note is saved and accepted, so recover has nothing to offer and replaces it
    // without a question.
    start(s, Start::Opened);
    EXPECT_TRUE(s.document.recover(keptNote(s.path("kept.qlet"))));
    // Unsaved although nothing was typed since: the recovered sections are not known to be in the
    // file, and a note marked saved could be closed without the question that would keep them.
    expectNote({{section("K0", {"k"}), section("K1")}, 1, {"kept", "typing"}, false, false, "kept.qlet"});
    EXPECT_EQ(s.document.loadedSection(), 0);
    // "reset 1" carries the selected index, not the loaded one. The text is filled in as an edit,
    // just as a load does it.
    EXPECT_EQ(s.view.told(), (Lines{"reset 1", "restore 3", "edit", "refresh", "refresh"}));
    expectQuestions({});
    expectFiles({});
}

TEST_F(NoteDocumentTest, RecoveredAcceptedNoteIsStillUnsavedAndSavesToItsFile)
{
    start(s, Start::NewNote);
    // note.qlet does not exist yet, since NewNote opens nothing. The save below creates it under
    // the name from the snapshot, without asking for one.
    NoteSnapshot kept = keptNote(s.path("note.qlet"));
    kept.state.isAccepted = true;
    EXPECT_TRUE(s.document.recover(kept));
    EXPECT_TRUE(s.document.isAccepted());
    EXPECT_FALSE(s.document.isSaved());
    EXPECT_TRUE(s.document.save());
    // Compared with the snapshot and not with the document, so a section lost in the recovery
    // itself would show as well.
    EXPECT_EQ(readNoteFile(s.path("note.qlet")), kept.sections);
    expectQuestions({});
}

// Replacing the note by a new one, an opened one or a recovered one: what it
// would lose is offered first, as closing does, and a Cancel anywhere,
// the save dialog's too, leaves everything as it was.

enum class Replace { New, Open, OpenWithDialog, Recover };

struct ReplaceCase {
    const char *name;
    Start start;
    std::vector<Answer> answers;
    bool replaced;
    // The questions up to the replacement. The "open" of the file dialog is not listed, because it
    // depends on the way of replacing and is added by the test.
    Lines asked;
    // What note.qlet and copy.qlet hold afterwards; nothing: as before.
    std::optional<SectionList> note = {};
    std::optional<SectionList> copy = {};
    // The save dialog's answer, a file in the test's folder; cancelled when empty.
    std::string saveAs = {};
};

// Its section differs from those of all the starts, so the test can tell by the sections whether
// the note was replaced.
const char otherNote[] = "Other\r\no1\r\n% ====\r\n";

// Cancelling here undoes more than it does on closing. After Yes to the accept question and Cancel
// to the save question, closing leaves the text accepted, but a replacement must leave it
// unaccepted as it was, with A still holding "a1", "a2". The same goes for Yes, Yes and a
// cancelled dialog. After Yes and No the text is dropped and note.qlet keeps its original bytes.
const ReplaceCase replaceCases[] = {
    {"nothing_to_lose_asks_nothing", Start::Opened, {}, true, {}},
    {"unsaved_cancel_keeps_everything", Start::OpenedChanged, {Answer::Cancel}, false, {saveQuestionNote}},
    {"unsaved_no_drops_the_changes", Start::OpenedChanged, {Answer::No}, true, {saveQuestionNote}},
    {"unsaved_yes_saves_them_first", Start::OpenedChanged, {Answer::Yes}, true, {saveQuestionNote}, changed},
    {"unaccepted_cancel_keeps_the_text", Start::OpenedTyped, {Answer::Cancel}, false, {acceptQuestionAsked}},
    {"unaccepted_no_on_a_saved_note_drops_the_text", Start::OpenedTyped, {Answer::No}, true,
     {acceptQuestionAsked}},
    {"unaccepted_yes_then_cancel_keeps_the_text_unaccepted", Start::OpenedTyped, {Answer::Yes, Answer::Cancel},
     false, {acceptQuestionAsked, saveQuestionNote}},
    {"unaccepted_yes_then_no_drops_it", Start::OpenedTyped, {Answer::Yes, Answer::No}, true,
     {acceptQuestionAsked, saveQuestionNote}},
    {"unaccepted_yes_then_yes_saves_the_text", Start::OpenedTyped, {Answer::Yes, Answer::Yes}, true,
     {acceptQuestionAsked, saveQuestionNote}, SectionList{section("A", {"typed"}), section("B")}},
    {"unnamed_yes_with_the_dialog_cancelled_keeps_everything", Start::TwoSections, {Answer::Yes}, false,
     {saveQuestionNoname, "save"}},
    {"unnamed_yes_saves_through_the_dialog", Start::TwoSections, {Answer::Yes}, true,
     {saveQuestionNoname, "save"}, {}, twoSections.sections, "copy.qlet"},
    {"unnamed_unaccepted_yes_with_the_dialog_cancelled_keeps_the_text", Start::Edited, {Answer::Yes, Answer::Yes},
     false, {acceptQuestionAsked, saveQuestionNoname, "save"}},
};

using ReplaceRow = std::tuple<ReplaceCase, Replace>;

// Test names must be unique within a suite, and each row runs in four ways, so the way is put in
// front: "open_with_dialog_unsaved_no_drops_the_changes".
std::string replaceCaseName(const testing::TestParamInfo<ReplaceRow> &info)
{
    // Indexed by the value of Replace, so the order here must follow that enum.
    const char *vias[] = {"new", "open", "open_with_dialog", "recover"};
    return std::string(vias[int(std::get<1>(info.param))]) + "_" + std::get<0>(info.param).name;
}

class Replacing : public NoteDocumentTest, public testing::WithParamInterface<ReplaceRow>
{
protected:
    // The current state in the form expectNote takes. The folder and its slash are cut off the
    // file name, the reverse of Scene::path, so "DIR/note.qlet" becomes "note.qlet"; the name has
    // to lie in the test's folder.
    Note now() const
    {
        const std::string &file = s.document.currentFileName();
        return {s.document.sections(), s.view.selectedIndex(), s.view.editor(), s.document.isSaved(),
                s.document.isAccepted(), file.empty() ? "" : file.substr(s.dir.size() + 1)};
    }

    // The four ways must behave alike towards unsaved work. New and Open use the variants that
    // ask, since newDocument and openDocument replace the note at once.
    void replaceVia(Replace via)
    {
        switch (via) {
        case Replace::New:
            s.document.newDocumentAfterAsking();
            break;
        case Replace::Open:
            s.document.openDocumentAfterAsking(s.path("other.qlet"));
            break;
        case Replace::OpenWithDialog:
            s.prompts.openAnswers = {s.path("other.qlet")};
            s.document.openDocumentWithDialog();
            break;
        case Replace::Recover:
            s.document.recover(keptNote(s.path("kept.qlet")));
            break;
        }
    }
};

TEST_P(Replacing, OffersWhatWouldBeLostFirst)
{
    const auto &[row, via] = GetParam();
    start(s, row.start);
    writeBytes(s.path("other.qlet"), otherNote);
    // Taken after the start and before the replacement. It is what a refused replacement has to
    // leave, down to the accepted mark and the text in the editor.
    const Note before = now();
    s.prompts.yesNoCancelAnswers.assign(row.answers.begin(), row.answers.end());
    s.prompts.saveAnswers = {row.saveAs.empty() ? std::nullopt : std::optional<std::string>(s.path(row.saveAs))};
    replaceVia(via);

    if (row.replaced) {
        // Indexed by Replace like the names above. The entry for New is not used as a path,
        // because a new note has no file name and s.path("") would not be empty.
        const char *fileNames[] = {"", "other.qlet", "other.qlet", "kept.qlet"};
        EXPECT_EQ(s.document.currentFileName(), via == Replace::New ? "" : s.path(fileNames[int(via)]));
        // The file name alone would not show that the sections were exchanged. A new note differs
        // too, because its section gets a name the counter has not given before.
        EXPECT_NE(s.document.sections(), before.sections);
    } else {
        expectNote(before);
    }
    Lines asked = row.asked;
    // The file dialog comes after the questions about the old note. If those end in a Cancel it
    // must not appear, so "open" is expected at the end and only when the note was replaced.
    if (via == Replace::OpenWithDialog && row.replaced)
        asked.push_back("open");
    expectQuestions(asked);
    // The file that is opened must only be read. A Yes that saved the old note after the name had
    // changed would overwrite it.
    EXPECT_EQ(readBytes(s.path("other.qlet")), otherNote);
    if (row.note) {
        EXPECT_EQ(readNoteFile(s.path("note.qlet")), *row.note);
    } else if (std::filesystem::exists(s.path("note.qlet"))) {
        // A row without expected sections means that note.qlet was not written, so it is compared
        // by bytes. Starts that opened nothing have no such file.
        EXPECT_EQ(readBytes(s.path("note.qlet")), originalNote);
    }
    if (row.copy) {
        EXPECT_EQ(readNoteFile(s.path("copy.qlet")), *row.copy);
    } else {
        EXPECT_FALSE(std::filesystem::exists(s.path("copy.qlet")));
    }
}

// Combine pairs each of the twelve rows with each of the four ways, 48 tests in all. A new row is
// thereby tried in all four ways without further code.
INSTANTIATE_TEST_SUITE_P(Table, Replacing,
                         testing::Combine(testing::ValuesIn(replaceCases),
                                          testing::Values(Replace::New, Replace::Open, Replace::OpenWithDialog,
                                                          Replace::Recover)),
                         replaceCaseName);

// Loading a section in place of unaccepted text, and the operations that
// load: the text is offered first and goes, on Yes, into the section it
// came from.

const OperationCase loadAfterAskingCases[] = {
    {"accepted_text_asks_nothing", Start::Opened,
     [](Scene &s) { EXPECT_TRUE(s.document.loadSectionAfterAsking(1)); },
     {opened, 0, {}, true, true, "note.qlet"}, {"load 0", "refresh"}},
    {"yes_accepts_into_the_loaded_section_not_the_selected_one", Start::OpenedTyped,
     [](Scene &s) {
         // The click has already moved the selection to B while A's text is in the editor. On Yes
         // "typed" must go to A, the loaded section; acceptSection alone would store it in B, the
         // selected one.
         s.view.click(1);
         s.prompts.yesNoCancelAnswers = {Answer::Yes};
         EXPECT_TRUE(s.document.loadSectionAfterAsking(1));
     },
     {{section("A", {"typed"}), section("B")}, 1, {}, false, true, "note.qlet"}, {"refresh", "load 0", "refresh"},
     {acceptQuestionAsked}},
    {"no_drops_the_text", Start::OpenedTyped,
     [](Scene &s) {
         s.view.click(1);
         s.prompts.yesNoCancelAnswers = {Answer::No};
         EXPECT_TRUE(s.document.loadSectionAfterAsking(1));
     },
     {opened, 1, {}, true, true, "note.qlet"}, {"load 0", "refresh"}, {acceptQuestionAsked}},
    {"cancel_keeps_the_text_and_selects_its_section_again", Start::OpenedTyped,
     [](Scene &s) {
         // The click cannot be prevented, so after a Cancel the selection is moved back with
         // "select 0" to the section the editor still shows.
         s.view.click(1);
         s.prompts.yesNoCancelAnswers = {Answer::Cancel};
         EXPECT_FALSE(s.document.loadSectionAfterAsking(1));
     },
     {opened, 0, {"typed"}, true, false, "note.qlet"}, {"select 0"}, {acceptQuestionAsked}},
    {"new_section_yes_accepts_first", Start::Edited,
     [](Scene &s) {
         // The accept's refresh comes before the insert, so "draft" is stored in s0 while that is
         // still the section in use.
         s.prompts.yesNoCancelAnswers = {Answer::Yes};
         s.document.newSection();
     },
     {{section("s0", {"draft"}), section("s1")}, 1, {}, false, true, ""},
     {"refresh", "insert 1", "select 1", "load 0", "refresh", "refresh"}, {acceptQuestionAsked}},
    {"new_section_cancel_adds_nothing", Start::Edited,
     [](Scene &s) {
         s.prompts.yesNoCancelAnswers = {Answer::Cancel};
         s.document.newSection();
     },
     {{section("s0")}, 0, {"draft"}, true, false, ""}, {}, {acceptQuestionAsked}},
};

INSTANTIATE_TEST_SUITE_P(LoadAfterAsking, Operations, testing::ValuesIn(loadAfterAskingCases), RowName());

// Deleting sections keeps the editor's unaccepted text: in the editor when
// another section goes, with the undo step when its own section goes.

void deleteSelected(Scene &s)
{
    // Added to the end of the scripted answers, so the helper can be called after other answers
    // have been set.
    s.prompts.yesNoAnswers.push_back(true);
    s.document.deleteActiveSection();
}

// The loaded section deleted with its text, then the other one loaded and
// "other" typed into it.
void deleteThenTypeElsewhere(Scene &s)
{
    // A goes together with "typed", B moves up to index 0 and nothing is selected, so B has to be
    // clicked first. The load then asks nothing, since the deleted section took its text along.
    // The view's messages are forgotten at the end but not the questions, so the rows still list
    // the delete question.
    deleteSelected(s);
    s.view.click(0);
    EXPECT_TRUE(s.document.loadSectionAfterAsking(0));
    s.view.type({"other"});
    s.view.forget();
}

const OperationCase deleteKeepsTextCases[] = {
    {"deleting_another_section_leaves_the_editor_alone", Start::OpenedTyped,
     [](Scene &s) {
         // B is deleted while the editor holds text of A. The text stays and stays unaccepted, and
         // A keeps its stored lines.
         s.view.click(1);
         deleteSelected(s);
     },
     {{section("A", {"a1", "a2"})}, -1, {"typed"}, false, false, "note.qlet"}, {"remove 1", "refresh"},
     {std::string("yesno ") + deleteQuestion}},
    {"undoing_the_delete_of_the_loaded_section_brings_its_text_back", Start::OpenedTyped,
     [](Scene &s) {
         // The first two messages come from the delete. The undo then resets the list with A
         // selected and restores the one line "typed" as an edit, so it is unaccepted again. The
         // note counts as saved once more, being back at what the file holds.
         deleteSelected(s);
         s.document.undo();
     },
     {opened, 0, {"typed"}, true, false, "note.qlet"},
     {"remove 0", "refresh", "reset 0", "refresh", "restore 1", "edit", "refresh", "refresh"},
     {std::string("yesno ") + deleteQuestion}},
    {"a_redone_delete_takes_the_text_again", Start::OpenedTyped,
     [](Scene &s) {
         deleteSelected(s);
         s.document.undo();
         // Dropped so that the expected messages begin with the redo's "reset -1".
         s.view.forget();
         s.document.redo();
         // Checked in between, because the undo that follows brings the text back and would hide a
         // redo that left it in the editor.
         EXPECT_EQ(s.view.editor(), Lines{}) << "redone";
         s.document.undo();
     },
     {opened, 0, {"typed"}, true, false, "note.qlet"},
     {"reset -1", "refresh", "reset 0", "refresh", "restore 1", "edit", "refresh", "refresh"},
     {std::string("yesno ") + deleteQuestion}},
    {"text_coming_back_offers_the_editor_s_own_first_cancel", Start::OpenedTyped,
     [](Scene &s) {
         // The editor now holds unaccepted text of B, which the returning "typed" would overwrite.
         // A Cancel must stop the undo altogether: A stays deleted and the view is told nothing.
         deleteThenTypeElsewhere(s);
         s.prompts.yesNoCancelAnswers = {Answer::Cancel};
         s.document.undo();
     },
     {{section("B")}, 0, {"other"}, false, false, "note.qlet"}, {},
     {std::string("yesno ") + deleteQuestion, acceptQuestionAsked}},
    {"text_coming_back_offers_the_editor_s_own_first_yes", Start::OpenedTyped,
     [](Scene &s) {
         // Yes stores "other" in B, and the undo still takes back the delete and not this accept.
         // B moves from index 0 to 1 behind the returned A. The note is unsaved because of B's new
         // line, and unaccepted because of A's returned text.
         deleteThenTypeElsewhere(s);
         s.prompts.yesNoCancelAnswers = {Answer::Yes};
         s.document.undo();
         EXPECT_EQ(s.document.loadedSection(), 0);
     },
     {{section("A", {"a1", "a2"}), section("B", {"other"})}, 0, {"typed"}, false, false, "note.qlet"},
     {"reset 0", "refresh", "refresh", "restore 1", "edit", "refresh", "refresh"},
     {std::string("yesno ") + deleteQuestion, acceptQuestionAsked}},
};

INSTANTIATE_TEST_SUITE_P(DeleteKeepsText, Operations, testing::ValuesIn(deleteKeepsTextCases), RowName());

// Opening and saving tell the view of their steps, so that a window can show
// how far a big note has come: bytes read or written a megabyte at a time,
// everything the open shows inside its steps, and the end before an error
// leaves the operation.

// A note of about 2.5 MB: more than two of the pieces the file is read in.
SectionList notePastTwoPieces()
{
    // 40000 lines of 60 characters are 2,400,000 bytes before line ends. That is above two pieces,
    // 2,097,152 bytes, and with the line ends still below three, 3,145,728, so the last piece is a
    // partial one.
    Lines lines(40000, std::string(60, 'x'));
    return {section("Big", lines), section("Small", {"a"})};
}

// The bytes of each "progress DONE/TOTAL" told, in order; every total is `total`.
std::vector<std::uint64_t> progressTold(const Lines &told, std::uint64_t total)
{
    std::vector<std::uint64_t> done;
    for (const std::string &entry : told) {
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        // Other messages are skipped and their order is left to the caller.
        if (entry.rfind("progress ", 0) != 0)
            continue;
        const std::size_t slash = entry.find('/');
        EXPECT_EQ(entry.substr(slash + 1), std::to_string(total)) << entry;
        // "progress " is nine characters long. In "progress 1048576/2500000" the slash is at 16,
        // so seven characters from 9 on are taken, giving 1048576.
        done.push_back(std::stoull(entry.substr(9, slash - 9)));
    }
    return done;
}

TEST_F(NoteDocumentTest, OpenTellsItsStepsAroundEverythingItShows)
{
    start(s, Start::NewNote);
    // Written with the file function and not through the document, so the note still has its one
    // section and the view hears nothing of it.
    saveNoteFile(s.path("big.qlet"), notePastTwoPieces());
    const std::uint64_t size = std::filesystem::file_size(s.path("big.qlet"));
    // The steps are told only after this call. The tables above do without it, which is why no
    // "reading" or "saving" appears in them.
    s.view.tellFileSteps();
    s.document.openDocument(s.path("big.qlet"));
    const std::uint64_t piece = 1 << 20;
    // A report at the start, one after each full megabyte and one at the end of the file, which
    // falls inside the third piece.
    EXPECT_EQ(progressTold(s.view.told(), size), (std::vector<std::uint64_t>{0, piece, 2 * piece, size}));
    const Lines &told = s.view.told();
    // One "reading", four progress reports and the eight messages from "showing" to "ended".
    // ASSERT stops here if the number is off, since the range taken below starts five entries in.
    ASSERT_EQ(told.size(), 1 + 4 + 8u);
    EXPECT_EQ(told.front(), "reading");
    const Lines expected = {"showing", "reset 0", "load 40000", "edit", "refresh", "refresh", "refresh", "ended"};
    EXPECT_EQ(Lines(told.begin() + 5, told.end()), expected);
}

TEST_F(NoteDocumentTest, SaveTellsHowFarItHasWrittenBeforeItRefreshes)
{
    start(s, Start::NewNote);
    const SectionList note = notePastTwoPieces();
    saveNoteFile(s.path("big.qlet"), note);
    s.document.openDocument(s.path("big.qlet"));
    // Opening the file has told its own messages; without this they would stand in front of
    // "saving".
    s.view.forget();
    s.view.tellFileSteps();
    ASSERT_TRUE(s.document.saveDocument(s.path("copy.qlet")));
    // The size is that of the finished copy, so it can be asked for only after the save. Each
    // total reported while writing must already have been this number.
    const std::uint64_t size = std::filesystem::file_size(s.path("copy.qlet"));
    const std::vector<std::uint64_t> done = progressTold(s.view.told(), size);
    // The number of reports is left open upwards, unlike for reading. What is fixed is that they
    // begin at 0, do not go back and end at the full size.
    ASSERT_GE(done.size(), 4u) << "a start and one report for each piece";
    EXPECT_EQ(done.front(), 0u);
    EXPECT_EQ(done.back(), size);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(s.view.told().front(), "saving");
    EXPECT_EQ(s.view.told().back(), "ended");
    // The two others are "saving" and "ended". No refresh is among them, because a copy to another
    // file changes neither the name nor the saved mark of the note.
    EXPECT_EQ(s.view.told().size(), done.size() + 2) << "nothing else while writing";
}

struct FailedStepCase {
    const char *name;
    std::function<void(Scene &)> act;
    Lines told;
};

// Both failures happen before any byte is read or written, so no progress stands between the two
// messages.
const FailedStepCase failedStepCases[] = {
    {"open_of_a_missing_file", [](Scene &s) { s.document.openDocument(s.path("missing.qlet")); },
     {"reading", "ended"}},
    {"save_into_a_missing_folder", [](Scene &s) { s.document.saveDocument(s.path("no folder/copy.qlet")); },
     {"saving", "ended"}},
};

class FailedFileStep : public NoteDocumentTest, public testing::WithParamInterface<FailedStepCase>
{
};

// The view must hear "ended" even when the operation throws, or a window that shows progress would
// go on showing it. The messages are compared after the error was caught, and "ended" has to be
// the last of them.
TEST_P(FailedFileStep, EndsBeforeTheErrorLeavesTheOperation)
{
    start(s, Start::Opened);
    s.view.tellFileSteps();
    // The type counts as well: another exception than IoError, or none, fails the test.
    EXPECT_THROW(GetParam().act(s), IoError);
    EXPECT_EQ(s.view.told(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Table, FailedFileStep, testing::ValuesIn(failedStepCases), RowName());

} // namespace
} // namespace quillary
