// SPDX-License-Identifier: GPL-3.0-or-later
// Function keys released in the editor or the list, and Enter in the list:
// each runs its operation once per release, whatever Shift, Ctrl and Alt.
#include "windowfixture.h"

#include "document/notefileio.h"

#include <QKeyEvent>
#include <QTemporaryDir>

namespace quillary {
namespace {

// What a key did, as seen from outside: the questions asked and the note.
struct Effect {
    std::vector<std::string> asked; // kinds of the questions, in order
    size_t sections;
    bool saved;
    bool accepted;
    std::string editor;
};

// Compares every field, so a key that does more than its own work fails as well: F4 must accept
// the text and must not also save or ask.
bool operator==(const Effect &a, const Effect &b)
{
    return a.asked == b.asked && a.sections == b.sections && a.saved == b.saved && a.accepted == b.accepted
        && a.editor == b.editor;
}

// googletest finds this by the type's namespace and prints both sides of a failed comparison with
// it, instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Effect &e)
{
    out << "asked:";
    for (const std::string &kind : e.asked)
        out << ' ' << kind;
    return out << " sections: " << e.sections << " saved: " << e.saved << " accepted: " << e.accepted
               << " editor: \"" << e.editor << '"';
}

enum class Control { Editor, List };

// The row holds the whole state after the key, not just what changed. A key that does nothing
// therefore expects the starting state: one section, saved, not accepted, "draft".
struct KeyCase {
    const char *name;
    Qt::Key key;
    Effect expected; // starting from a new note whose text is "draft", typed and not accepted
};

const std::string stamp1 = "12:00:01 15.12.2026"; // the stamp after the new note's own

// The expected values include the answers the test gives. For F7 the user says No to accepting, so
// "draft" is dropped, a second section is added and the editor is empty: 2 sections, unsaved,
// accepted. F3 asks two questions, as No to the first leads on to the Open dialog, which is then
// cancelled and leaves "draft" in place.
const KeyCase keyCases[] = {
    {"F2_without_file_is_save_as", Qt::Key_F2, {{"save"}, 1, true, false, "draft"}},
    {"F3_opens_after_asking", Qt::Key_F3, {{"yesnocancel", "open"}, 1, true, false, "draft"}},
    {"F4_accepts", Qt::Key_F4, {{}, 1, false, true, "draft"}},
    {"F5_appends_the_time", Qt::Key_F5, {{}, 1, true, false, "draft\n" + stamp1}},
    {"F6_renames", Qt::Key_F6, {{"text"}, 1, true, false, "draft"}},
    {"F7_adds_a_section_after_asking", Qt::Key_F7, {{"yesnocancel"}, 2, false, true, ""}},
    {"F8_deletes", Qt::Key_F8, {{"yesno"}, 1, true, false, "draft"}},
    {"F12_is_save_as", Qt::Key_F12, {{"save"}, 1, true, false, "draft"}},
    {"F1_does_nothing", Qt::Key_F1, {{}, 1, true, false, "draft"}},
    {"F9_does_nothing", Qt::Key_F9, {{}, 1, true, false, "draft"}},
    {"F10_does_nothing", Qt::Key_F10, {{}, 1, true, false, "draft"}},
    {"F11_does_nothing", Qt::Key_F11, {{}, 1, true, false, "draft"}},
    {"escape_does_nothing", Qt::Key_Escape, {{}, 1, true, false, "draft"}},
};

class FunctionKeys : public WindowTest,
                     public testing::WithParamInterface<std::tuple<KeyCase, Control, Qt::KeyboardModifiers>>
{
protected:
    // Takes the state at the moment of the call, so it can be read once after the press and again
    // after the release.
    Effect effect() const
    {
        Effect e{{}, document().sections().size(), document().isSaved(), document().isAccepted(),
                 editorText().toStdString()};
        for (const auto &question : prompts.asked)
            e.asked.push_back(question.kind);
        return e;
    }
};

TEST_P(FunctionKeys, RunTheirOperationOnRelease)
{
    const auto &[keyCase, control, modifiers] = GetParam();
    type("draft");
    // Dialogs answered as cancelled, the delete question and the offer of
    // the unaccepted text with No.
    prompts.yesNoCancelAnswers = {Answer::No};
    // An empty optional stands for a cancelled dialog. Each kind of question gets one answer,
    // whichever key is under test, so the preparation is the same for all rows.
    prompts.saveAnswers = {std::nullopt};
    prompts.openAnswers = {std::nullopt};
    prompts.textAnswers = {std::nullopt};
    prompts.yesNoAnswers = {false};
    // The two branches have different pointer types; the cast gives them the common type that the
    // conditional needs.
    QWidget *target = control == Control::Editor ? static_cast<QWidget *>(editor()) : list();
    target->setFocus();

    // Press and release are sent apart to show which of them acts. After the press no question may
    // have come; after the release the whole effect is compared.
    QTest::keyPress(target, keyCase.key, modifiers);
    EXPECT_EQ(effect().asked.size(), 0u) << "acted on the press";
    QTest::keyRelease(target, keyCase.key, modifiers);
    EXPECT_EQ(effect(), keyCase.expected);
}

// Builds a name that is unique among the combinations, as googletest requires, from letters,
// digits and underscores: F4 in the list with Ctrl becomes F4_accepts_in_list_with_ctrl. No
// modifier adds nothing.
std::string keyCaseName(const testing::TestParamInfo<FunctionKeys::ParamType> &info)
{
    const KeyCase &keyCase = std::get<0>(info.param);
    const Qt::KeyboardModifiers modifiers = std::get<2>(info.param);
    std::string name = keyCase.name;
    name += std::get<1>(info.param) == Control::Editor ? "_in_editor" : "_in_list";
    if (modifiers & Qt::ShiftModifier)
        name += "_with_shift";
    if (modifiers & Qt::ControlModifier)
        name += "_with_ctrl";
    if (modifiers & Qt::AltModifier)
        name += "_with_alt";
    return name;
}

// Each key meets both controls and four modifier states: 13 times 2 times 4 makes 104 tests.
INSTANTIATE_TEST_SUITE_P(Table, FunctionKeys,
    testing::Combine(testing::ValuesIn(keyCases), testing::Values(Control::Editor, Control::List),
                     testing::Values(Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier)),
    keyCaseName);

using Commands = WindowTest;

// A held key arrives as one press, then pairs of release and press marked as repeats, then the
// real release. The last argument of QKeyEvent sets that mark, which is why the events are built
// by hand. If repeated releases counted, F7 would run four times and leave 5 sections instead of
// 2.
TEST_F(Commands, AutoRepeatRunsTheKeyOnce)
{
    editor()->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(editor(), &press);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier, QString(), true);
        QKeyEvent repeatedPress(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(editor(), &repeatedRelease);
        QApplication::sendEvent(editor(), &repeatedPress);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
    QApplication::sendEvent(editor(), &release);
    EXPECT_EQ(document().sections().size(), 2u);
}

TEST_F(Commands, KeysIgnoreDisabledButtons)
{
    prompts.yesNoAnswers = {true};
    // Deletes the one section the new note has, which leaves nothing selected and turns the time
    // button off.
    click("btnDelRecord");
    ASSERT_FALSE(button("btnDateTime")->isEnabled());
    QTest::keyClick(editor(), Qt::Key_F5);
    // The stamp went in and was removed at once, since no section is selected.
    EXPECT_EQ(editorText(), "");
    // The text is gone, but the attempt to put it in still marks the note as not accepted.
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary -  * ...");
}

TEST_F(Commands, EnterInTheEditorIsALineBreakOnly)
{
    type("a\nb");
    EXPECT_EQ(editorText(), "a\nb");
    // Still one section: Enter in the editor must not run an operation of its own.
    EXPECT_EQ(document().sections().size(), 1u);
}

TEST_F(Commands, EnterInTheListLoadsTheSelectedSection)
{
    type("first");
    QTest::keyClick(editor(), Qt::Key_F4);
    QTest::keyClick(editor(), Qt::Key_F7);
    type("unaccepted");
    // A click selects the section without loading it: the editor keeps the unaccepted text until
    // Enter.
    clickItem(0);
    EXPECT_EQ(editorText(), "unaccepted");
    // No gives up the unaccepted text, so the first section can take its place in the editor.
    prompts.yesNoCancelAnswers = {Answer::No};
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(editorText(), "first\n");
    EXPECT_TRUE(document().isAccepted());
    // F4 had accepted "first" before F7, so neither key asked; the one question belongs to Enter.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Changes was not accepted. Do you want to accept changes?");
}

TEST_F(Commands, EnterThatAnsweredABoxLoadsNothingWhenReleasedInTheList)
{
    type("first");
    QTest::keyClick(editor(), Qt::Key_F4);
    QTest::keyClick(editor(), Qt::Key_F7);
    type("unaccepted");
    clickItem(0);
    // F6 asks for the new name; Enter closes that box on its press, and its
    // release comes to the list, which had the keyboard before the box.
    list()->setFocus();
    prompts.textAnswers = {std::string("renamed")};
    QTest::keyClick(list(), Qt::Key_F6);
    // A release without a press in the list before it. The list may load a section only for an
    // Enter that was also pressed there; otherwise "unaccepted" would be put at risk by a key
    // meant for the box.
    QTest::keyRelease(list(), Qt::Key_Return);
    EXPECT_EQ(editorText(), "unaccepted");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "text");
}

// The section is deleted from the first note and again from the one New makes, so the list has no
// selection in a fresh note either.
TEST_F(Commands, EnterInTheListWithoutSelectionDoesNothing)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    prompts.yesNoCancelAnswers = {Answer::No};
    click("btnNew");
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    // With -1 there is no section to load, and Enter must not treat it as an index.
    EXPECT_EQ(list()->selectedIndex(), -1);
    EXPECT_EQ(editorText(), "");
}

TEST_F(Commands, F2SavesANamedNoteWithoutAsking)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("n.qlet").toStdString();
    prompts.saveAnswers = {file};
    // Save As creates the file, and opening it gives the note a name that F2 can save to.
    click("btnSaveAs");
    prompts.openAnswers = {file};
    click("btnOpen");
    type("x");
    QTest::keyClick(editor(), Qt::Key_F4);
    // Counted just before F2, so the two dialogs above do not matter.
    const size_t asked = prompts.asked.size();
    QTest::keyClick(editor(), Qt::Key_F2);
    EXPECT_EQ(prompts.asked.size(), asked);
    EXPECT_TRUE(document().isSaved());
    // Reads the file back from disk, so it shows that F2 wrote the text and did not just set the
    // saved state.
    EXPECT_EQ(readNoteFile(file)[0].Lines, std::vector<std::string>{"x"});
}

} // namespace
} // namespace quillary
