// SPDX-License-Identifier: GPL-3.0-or-later
// The note's section operations as the user sees them: list, selection,
// editor, caption, toolbar and the two flags after each step.
#include "windowfixture.h"

#include <QTextCursor>
#include <QWindow>

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// Works the note through its buttons, its list and typed text, and checks the stored sections, the
// editor and the caption after each step. Text moves from the editor into the selected section
// when it is accepted, and back into the editor on a double click; the selection alone decides
// which section is meant. Answers to prompts are queued before the step that asks, and each
// question is recorded in prompts.asked. stamp(n) is the time stamp handed out n-th, counted from
// 0, so the expected names depend on how many steps before them took one.
class Sections : public WindowTest
{
protected:
    // Checks the buttons in three groups: saving the note, working on the selected section, and
    // those that stay enabled even when no section is left. The strings are object names and must
    // match the window's spelling exactly, "btnNewRecrord" included.
    void expectButtons(bool save, bool sectionButtons) const
    {
        EXPECT_EQ(button("btnSave")->isEnabled(), save);
        for (const char *name : {"btnSaveSection", "btnRename", "btnDateTime"})
            EXPECT_EQ(button(name)->isEnabled(), sectionButtons) << name;
        for (const char *always : {"btnNew", "btnOpen", "btnSaveAs", "btnNewRecrord", "btnDelRecord"})
            EXPECT_TRUE(button(always)->isEnabled()) << always;
    }
};

TEST_F(Sections, NewNoteHasOneSelectedTimeStampedSection)
{
    EXPECT_EQ(listNames(), Names{stamp(0)});
    EXPECT_EQ(list()->selectedIndex(), 0);
    EXPECT_EQ(editorText(), "");
    // The prefix's blank and the one opening the section piece: two blanks.
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "]");
    EXPECT_EQ(window->applicationTitle().toStdString(), caption());
    EXPECT_TRUE(document().isSaved());
    EXPECT_TRUE(document().isAccepted());
    // A fresh note has nothing to save, but its one section is selected, so the section buttons
    // work.
    expectButtons(false, true);
    EXPECT_EQ(QApplication::focusWidget(), editor());
}

TEST_F(Sections, TypingMarksUnacceptedAndAcceptingMarksUnsaved)
{
    type("hello");
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] ...");
    EXPECT_FALSE(document().isAccepted());

    click("btnSaveSection");
    // Accepting swaps one mark for the other: the dots for unaccepted text go, and the star for an
    // unsaved note comes.
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] *");
    EXPECT_EQ(document().sections()[0].Lines, Names{"hello"});
    EXPECT_EQ(editorText(), "hello"); // accepting leaves the editor alone
    EXPECT_FALSE(document().isSaved());
    EXPECT_TRUE(document().isAccepted());
}

TEST_F(Sections, AcceptingUnchangedTextStillMarksUnsaved)
{
    // Accepting does not compare with what is stored; it marks the note unsaved even when nothing
    // was typed.
    click("btnSaveSection");
    EXPECT_FALSE(document().isSaved());
    // An empty editor is stored as no lines at all, not as one empty line.
    EXPECT_TRUE(document().sections()[0].Lines.empty());
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] *");
}

TEST_F(Sections, NewSectionIsAppendedSelectedAndDropsUnacceptedTextOnNo)
{
    type("draft");
    // A single answer is queued, for the question about the unaccepted draft that the new section
    // raises.
    prompts.yesNoCancelAnswers = {Answer::No};
    click("btnNewRecrord");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_EQ(listNames(), (Names{stamp(0), stamp(1)}));
    EXPECT_EQ(list()->selectedIndex(), 1);
    EXPECT_EQ(editorText(), "");
    EXPECT_TRUE(document().sections()[0].Lines.empty());
    EXPECT_TRUE(document().isAccepted());
    EXPECT_FALSE(document().isSaved());
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(1) + "] *");
}

TEST_F(Sections, NewDocumentDropsEverythingAfterTheUserSaidNo)
{
    click("btnNewRecrord");
    type("draft");
    // The two answers are used in order: first for the unaccepted draft, then for the unsaved
    // note.
    prompts.yesNoCancelAnswers = {Answer::No, Answer::No};
    click("btnNew");
    // The first note took stamp 0 and the added section took stamp 1, so the new note's section
    // gets stamp 2.
    EXPECT_EQ(listNames(), Names{stamp(2)});
    EXPECT_EQ(editorText(), "");
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(2) + "]");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, "Noname.qlet was changed. Do you want to save changes?");
}

TEST_F(Sections, DoubleClickLoadsTheSelectedSection)
{
    type("first");
    click("btnSaveSection");
    click("btnNewRecrord");
    type("second");
    click("btnSaveSection");

    clickItem(0);
    EXPECT_EQ(editorText(), "second"); // a single click only selects
    // The list paints its items in the viewport, so mouse events go there, at the middle of the
    // item's rectangle.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    // The text was typed without a line end; loading writes one after every stored line.
    EXPECT_EQ(editorText(), "first\n");
    // Filling the editor from a section does not count as an edit.
    EXPECT_TRUE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] *");
}

TEST_F(Sections, AcceptAfterSingleClickStoresIntoTheNewlySelectedSection)
{
    click("btnNewRecrord");
    type("meant for the second");
    // The click moves the selection and leaves the editor's text as it is, so the accept that
    // follows writes to section 0, although the text was typed while section 1 was selected.
    clickItem(0);
    click("btnSaveSection");
    EXPECT_EQ(document().sections()[0].Lines, Names{"meant for the second"});
    EXPECT_TRUE(document().sections()[1].Lines.empty());
}

TEST_F(Sections, SingleClickRefreshesOnlyWhenFocusMoves)
{
    click("btnNewRecrord");
    clickItem(1); // gives the list the focus: refresh
    clickItem(0); // the list already has the focus: no refresh
    // Section 0 is selected by now, but the caption still names section 1, the one selected when
    // the focus last moved.
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(1) + "] *");
    editor()->setFocus();
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] *");
}

TEST_F(Sections, DeleteAsksAndRemovesOnlyOnYes)
{
    // On No the section stays and the note still counts as saved.
    prompts.yesNoAnswers = {false};
    click("btnDelRecord");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "yesno");
    EXPECT_EQ(prompts.asked[0].text, "Are you sure you want to delete active section?");
    EXPECT_EQ(prompts.asked[0].caption, "Quillex");
    EXPECT_EQ(listNames(), Names{stamp(0)});
    EXPECT_TRUE(document().isSaved());

    prompts.yesNoAnswers = {true};
    type("gone");
    click("btnDelRecord");
    EXPECT_TRUE(listNames().empty());
    EXPECT_TRUE(document().sections().empty());
    EXPECT_EQ(list()->selectedIndex(), -1);
    EXPECT_EQ(editorText(), "");
    EXPECT_FALSE(document().isSaved());
    // The caption is built from pieces that each bring their own blank: "Quillary - ", then "
    // [name]", " *" and " ...". Without a selection the name piece is left out, brackets and all.
    EXPECT_EQ(caption(), "Quillary -  * ...");
    // Save is expected to be off here although isSaved() is false.
    expectButtons(false, false);
}

TEST_F(Sections, DeletingOneOfTwoSameNamedSectionsRemovesTheSelectedOne)
{
    // With the stamp held fixed, both sections get the same name, so only their lines can tell
    // them apart.
    fixedStamp = "09:00:00 01.01.2027";
    click("btnNew");
    type("one");
    click("btnSaveSection");
    click("btnNewRecrord");
    type("two");
    click("btnSaveSection");
    ASSERT_EQ(listNames(), (Names{*fixedStamp, *fixedStamp}));

    clickItem(0);
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    ASSERT_EQ(document().sections().size(), 1u);
    EXPECT_EQ(document().sections()[0].Lines, Names{"two"});
    EXPECT_EQ(list()->count(), 1);
    // A section is still left, but deleting does not move the selection to it.
    EXPECT_EQ(list()->selectedIndex(), -1);
}

TEST_F(Sections, DeleteWithNothingSelectedAsksNothing)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    // Nothing is selected after the first delete, so this click must return before it asks.
    click("btnDelRecord");
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(Sections, WithoutSelectionTypedTextVanishes)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    type("x");
    EXPECT_EQ(editorText(), "");
    EXPECT_EQ(caption(), "Quillary -  * ...");
    // The typed text is gone, yet the note still counts as having unaccepted changes.
    EXPECT_FALSE(document().isAccepted());
}

TEST_F(Sections, NewSectionAfterDeletingTheLastStartsAgain)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    click("btnNewRecrord");
    // Stamps go on from the last one handed out, whatever sections still exist.
    EXPECT_EQ(listNames(), Names{stamp(1)});
    EXPECT_EQ(list()->selectedIndex(), 0);
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(1) + "] *");
}

TEST_F(Sections, RenameOffersTheNameAndMarksTheNoteUnsaved)
{
    prompts.textAnswers = {std::string("Shopping")};
    click("btnRename");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, "Quillex");
    EXPECT_EQ(prompts.asked[0].text, "Enter new name for active section");
    // The prompt opens with the present name in it, ready to be edited.
    EXPECT_EQ(prompts.textPromptInitials[0], stamp(0));
    EXPECT_EQ(listNames(), Names{"Shopping"});
    EXPECT_EQ(document().sections()[0].Name, "Shopping");
    EXPECT_EQ(list()->selectedIndex(), 0);
    EXPECT_EQ(caption(), "Quillary -  [Shopping] *");
    EXPECT_FALSE(document().isSaved());
    // Renaming changes the note, not the editor's text, so only the unsaved mark appears.
    EXPECT_TRUE(document().isAccepted());
    type("x");
    EXPECT_EQ(caption(), "Quillary -  [Shopping] * ...");
}

TEST_F(Sections, RenameToEmptyGivesAnEmptyName)
{
    // An empty string is an answer like any other; cancelling is std::nullopt.
    prompts.textAnswers = {std::string()};
    click("btnRename");
    EXPECT_EQ(listNames(), Names{""});
    EXPECT_EQ(document().sections()[0].Name, "");
    // Moving the focus away and back makes the caption refresh, and an empty name still shows its
    // brackets.
    editor()->setFocus();
    list()->setFocus();
    EXPECT_EQ(caption(), "Quillary -  [] *");
}

TEST_F(Sections, CancelledRenameKeepsTheNameByteForByte)
{
    // FF and FE cannot occur in UTF-8, so a name taken through QString and back would return with
    // replacement characters and fail the comparison.
    const std::string odd = "bad \xff\xfe utf-8 \xc2\xa0 nbsp";
    prompts.textAnswers = {odd, std::nullopt};
    click("btnRename");
    click("btnRename");
    EXPECT_EQ(prompts.textPromptInitials[1], odd);
    EXPECT_EQ(document().sections()[0].Name, odd);
    EXPECT_EQ(list()->name(0), odd);
}

TEST_F(Sections, DateTimeIsAppendedAsLastLineWhateverTheCaret)
{
    type("top\nbottom");
    // textCursor() returns a copy, so the move has no effect until setTextCursor() hands it back.
    QTextCursor cursor = editor()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    editor()->setTextCursor(cursor);
    click("btnDateTime");
    // The caret stood at the start, yet the stamp goes on a new last line. It is stamp 1, as the
    // section's name took stamp 0.
    EXPECT_EQ(editorText().toStdString(), "top\nbottom\n" + stamp(1));
    EXPECT_EQ(editor()->textCursor().position(), editorText().size());
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary -  [" + stamp(0) + "] ...");
}

TEST_F(Sections, RenameAndDeleteIgnoreMissingSelection)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    const auto before = prompts.asked.size();
    // Called directly, because the buttons for these three are disabled while nothing is selected.
    window->document().renameActiveSection();
    window->document().acceptSection();
    window->document().insertDateTime();
    EXPECT_EQ(prompts.asked.size(), before);
    EXPECT_EQ(editorText(), "");
    EXPECT_FALSE(document().isAccepted());
}

TEST_F(Sections, WrappedParagraphIsAcceptedAsItsDisplayedLinesAndLoadsBackAsThem)
{
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("word%1 ").arg(i);
    type(paragraph);
    click("btnSaveSection");
    const Names lines = document().sections()[0].Lines;
    // Makes sure that the paragraph really wrapped at the window's width; with one line the rest
    // would prove nothing.
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string &line : lines)
        joined += line;
    // Wrapping loses no characters: the blank at each break stays in its line.
    EXPECT_EQ(joined, paragraph.toStdString());

    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
    std::string shown;
    for (const std::string &line : lines)
        shown += line + "\n";
    // The soft breaks have become real ones: each displayed line comes back as a paragraph of its
    // own.
    EXPECT_EQ(editorText().toStdString(), shown);
}

// Caption pieces that Qt would otherwise read as its own markup.
TEST_F(Sections, CaptionShowsSectionNamesLiterally)
{
    // "[*]" is Qt's placeholder for the modified mark in a window title, so it has to be escaped
    // to show as text.
    prompts.textAnswers = {std::string("[*]")};
    click("btnRename");
    type("x");
    EXPECT_EQ(window->applicationTitle().toStdString(), "Quillary -  [[*]] * ...");
    // The native window's title is checked as well, since that is where Qt would have replaced the
    // placeholder. The outer brackets are the caption's, the inner ones the name's.
    EXPECT_EQ(window->windowHandle()->title().toStdString(), "Quillary -  [[*]] * ...");
}

} // namespace
} // namespace quillary
