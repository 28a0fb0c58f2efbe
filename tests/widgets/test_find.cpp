// SPDX-License-Identifier: GPL-3.0-or-later
// Find: Ctrl+F opens the bar below the editor, Escape closes it, Enter and
// Shift+Enter go from match to match across sections, the list shows each
// section's count, and unaccepted text is offered before another section
// is loaded.
#include "editor/breakmarks.h"
#include "windowfixture.h"

#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "document/notefile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace quillary {
namespace {

const char acceptQuestion[] = "Changes was not accepted. Do you want to accept changes?";

// The editor's selection: its block, where it begins in the block, and its text.
struct Selection {
    // Counted in the document the editor holds at the moment. For a big text that is just a window
    // of the paragraphs, so this number can differ from the paragraph's number in the section.
    int block;
    // Counted in QString characters, not in the bytes of the stored line.
    int start;
    QString text;
};

// The find widgets are looked up by object name. The helpers send keys straight to a control, so
// the tests take the same route as a user at the keyboard.
class FindTest : public WindowTest
{
protected:
    // Opens a note of these sections; the first is selected and loaded.
    void openNote(const SectionList &sections)
    {
        const std::string path = m_settings.filePath(QStringLiteral("note.qlet")).toStdString();
        writeBytes(path, writeNote(sections));
        // The document is opened directly, not through the button, so no file dialog is recorded
        // and tests can count the prompts from zero.
        document().openDocument(path);
    }

    QWidget *bar() const { return window->findChild<QWidget *>(QStringLiteral("findBar")); }
    QLineEdit *field() const { return window->findChild<QLineEdit *>(QStringLiteral("findField")); }
    QString status() const { return window->findChild<QLabel *>(QStringLiteral("findStatus"))->text(); }

    void pressCtrlF(QWidget *control) { QTest::keyClick(control, Qt::Key_F, Qt::ControlModifier); }

    // Opens the bar and types `needle` into its field.
    void find(const QString &needle)
    {
        // Typing alone is enough to search: the status then reads "3 matches", and only Enter
        // turns it into a place such as "1 of 3".
        pressCtrlF(editor());
        QTest::keyClicks(field(), needle);
    }

    void enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(field(), Qt::Key_Return, modifiers);
    }

    // One count per list row, in list order, with 0 for a section without a match.
    std::vector<std::size_t> counts() const
    {
        std::vector<std::size_t> out;
        for (int i = 0; i < list()->count(); ++i)
            out.push_back(list()->matchCount(i));
        return out;
    }

    Selection selection() const
    {
        // `selectionStart` is the lower end whichever way the selection was made. With "one word"
        // as first block, the second begins at position 9, so a match at 9 is reported as block 1,
        // start 0.
        const QTextCursor cursor = editor()->textCursor();
        const QTextBlock block = editor()->document()->findBlock(cursor.selectionStart());
        return {block.blockNumber(), cursor.selectionStart() - block.position(), cursor.selectedText()};
    }
};

enum class Control { Editor, List };

class OpeningFind : public FindTest, public testing::WithParamInterface<Control> {};

// Escape hands the focus to the editor even when Ctrl+F was pressed in the list. Opening and
// closing the bar leaves the caption as it was and asks nothing.
TEST_P(OpeningFind, CtrlFShowsTheBarWithTheFocusInTheFieldAndEscapeHidesIt)
{
    const std::string before = caption();
    ASSERT_FALSE(bar()->isVisible());
    // The cast gives both branches of the conditional one type, QWidget pointer.
    QWidget *control = GetParam() == Control::Editor ? static_cast<QWidget *>(editor()) : list();
    control->setFocus();
    pressCtrlF(control);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field());
    EXPECT_GT(bar()->geometry().top(), editor()->geometry().top()) << "the bar is below the editor";

    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(caption(), before);
    EXPECT_TRUE(prompts.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Both, OpeningFind, testing::Values(Control::Editor, Control::List),
                         [](const testing::TestParamInfo<Control> &info) {
                             // Without this function GoogleTest would label the two runs 0 and 1.
                             return info.param == Control::Editor ? std::string("editor") : std::string("list");
                         });

// One key after another, from a note whose section A is loaded.
struct Step {
    const char *name;
    bool backward;
    const char *status;
    const char *section; // the selected section, named in the caption
    Selection selection;
};

// The needle is upper case and the text lower case, so the three matches also show that case is
// ignored by default. Section B has no match and is passed over in both directions.
TEST_F(FindTest, EnterAndShiftEnterGoFromMatchToMatchAcrossSections)
{
    openNote({{"A", {"one word", "word two"}}, {"B", {"none"}}, {"C", {"the last word"}}});
    find(QStringLiteral("WORD"));
    EXPECT_EQ(status(), "3 matches");

    // The rows depend on their order, each starting where the one before ended. In "the last word"
    // the match begins after nine characters, hence start 9. Enter on 3 of 3 returns to 1 of 3,
    // and Shift+Enter from there goes back to 3 of 3.
    const Step steps[] = {
        {"first_in_the_loaded_section", false, "1 of 3", "A", {0, 4, "word"}},
        {"second_line", false, "2 of 3", "A", {1, 0, "word"}},
        {"another_section_is_loaded", false, "3 of 3", "C", {0, 9, "word"}},
        {"past_the_last_wraps_to_the_first", false, "1 of 3", "A", {0, 4, "word"}},
        {"shift_enter_goes_back_and_wraps", true, "3 of 3", "C", {0, 9, "word"}},
        {"shift_enter_again", true, "2 of 3", "A", {1, 0, "word"}},
    };
    for (const Step &step : steps) {
        enter(step.backward ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(status().toStdString(), step.status) << step.name;
        // The caption has no suffix: loading another section to show a match leaves the note saved
        // and accepted.
        EXPECT_EQ(caption(), std::string("Quillary - ") + m_settings.filePath(QStringLiteral("note.qlet")).toStdString() + " ["
                                 + step.section + "]")
            << step.name;
        const Selection seen = selection();
        EXPECT_EQ(seen.block, step.selection.block) << step.name;
        EXPECT_EQ(seen.start, step.selection.start) << step.name;
        EXPECT_EQ(seen.text, step.selection.text) << step.name;
        // The focus has to stay in the field although the selection moves in the editor; otherwise
        // the user's next Enter would go into the text.
        EXPECT_EQ(QApplication::focusWidget(), field()) << step.name;
    }
    EXPECT_TRUE(prompts.asked.empty()) << "nothing was left unaccepted";
}

TEST_F(FindTest, ButtonsMoveAsTheKeysDo)
{
    openNote({{"A", {"x word", "word"}}});
    find(QStringLiteral("word"));
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("findNext")), Qt::LeftButton);
    EXPECT_EQ(status(), "1 of 2");
    // Going back from the first of two matches wraps to the last, which is on the second line.
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("findPrevious")), Qt::LeftButton);
    EXPECT_EQ(status(), "2 of 2");
    EXPECT_EQ(selection().block, 1);
}

TEST_F(FindTest, MatchesBeforeInAndAfterTheWindowOfABigTextAreReachedInTheirOrder)
{
    // The limits are set before the note is opened and are small enough that 400 lines do not all
    // fit into the editor's document.
    editor()->setWindowLimits({40, qsizetype(1) << 20});
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i)
        lines.push_back((i == 3 || i == 200 || i == 390 ? "a cat " : "line ") + std::to_string(i));
    openNote({{"A", lines}});
    // The view in the middle: paragraphs wait outside the window on both sides.
    editor()->setTextCursor(QTextCursor(editor()->paragraphBlock(200)));
    editor()->ensureCursorVisible();
    // Lets pending events run, so that the window's bounds are read after the scroll has been
    // handled.
    QApplication::processEvents();
    // These two checks guard the premise: paragraph 3 lies before the window and paragraph 390
    // after it. If the window covered either of them, the test would pass without showing
    // anything.
    ASSERT_GT(editor()->windowStart(), 3);
    ASSERT_LT(editor()->windowStart() + editor()->document()->blockCount(), 390);

    find(QStringLiteral("cat"));
    EXPECT_EQ(status(), "3 matches");
    EXPECT_EQ(counts(), std::vector<std::size_t>{3});
    // The first Enter goes to paragraph 3 although the cursor was put at 200: stepping begins at
    // the section's first match, not at the cursor.
    for (const int paragraph : {3, 200, 390}) {
        enter();
        // The place is checked by paragraph number in the whole text, since block numbers change
        // meaning when the window moves.
        EXPECT_EQ(editor()->caretPlaces().paragraph, paragraph);
        EXPECT_EQ(editor()->textCursor().block().text().toStdString(), "a cat " + std::to_string(paragraph));
        EXPECT_EQ(selection().text, "cat") << paragraph;
    }
}

// The options add up and take effect without retyping: matching case drops "Word", leaving 2, and
// whole words then drops "words", leaving 1. An empty field shows an empty status, not "No
// matches".
TEST_F(FindTest, OptionsNarrowTheSearch)
{
    openNote({{"A", {"Word word words"}}});
    find(QStringLiteral("word"));
    EXPECT_EQ(status(), "3 matches");
    window->findChild<QCheckBox *>(QStringLiteral("findMatchCase"))->click();
    EXPECT_EQ(status(), "2 matches");
    window->findChild<QCheckBox *>(QStringLiteral("findWholeWords"))->click();
    EXPECT_EQ(status(), "1 match");
    field()->setText(QStringLiteral("nothing"));
    EXPECT_EQ(status(), "No matches");
    field()->clear();
    EXPECT_EQ(status(), "");
}

// The counts are kept beside the names, so the names read the same before, during and after a
// search. A row without matches gets no accessible description instead of a zero.
TEST_F(FindTest, ListShowsEachSectionsCountAndKeepsTheNames)
{
    openNote({{"red", {"red red", "blue"}}, {"blue", {}}, {"green", {"reddish"}}});
    const std::vector<std::string> names = listNames();
    find(QStringLiteral("red"));
    EXPECT_EQ(counts(), (std::vector<std::size_t>{3, 0, 1}));
    EXPECT_EQ(listNames(), names);
    const auto told = [this](int index) {
        return list()->item(index)->data(Qt::AccessibleDescriptionRole).toString();
    };
    EXPECT_EQ(told(0), QStringLiteral("3 matches")) << "what a screen reader reads with the name";
    EXPECT_EQ(told(1), QString());
    EXPECT_EQ(told(2), QStringLiteral("1 match"));

    // The loaded section is searched in the editor, also before its text is accepted.
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor(), " red");
    // The count may follow the typing with a delay, so the test handles events until it changes or
    // the wait times out. The typed " red" raises the first section from 3 to 4 while the document
    // itself is still unchanged.
    EXPECT_TRUE(QTest::qWaitFor([this] { return counts() == std::vector<std::size_t>{4, 0, 1}; }));
    EXPECT_FALSE(document().isAccepted());

    // The key goes to the window this time, with the bar already open; Escape in the field must
    // still close it.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(counts(), (std::vector<std::size_t>{0, 0, 0})) << "a closed bar marks nothing";
    EXPECT_EQ(told(0), QString());
    EXPECT_EQ(listNames(), names);
}

// No answer is queued, because a match in the loaded section needs no other section to be loaded
// and so nothing is at risk. The text stays unaccepted after the move.
TEST_F(FindTest, MatchInTheEditorsOwnUnacceptedTextAsksNothing)
{
    openNote({{"A", {"alpha"}}, {"B", {"beta"}}});
    type(QStringLiteral(" gamma"));
    find(QStringLiteral("gamma"));
    enter();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(selection().text, "gamma");
    EXPECT_FALSE(document().isAccepted());
}

// One row: the answer given to the question and the state expected after it, in the document, the
// list, the editor and the status.
struct AskCase {
    const char *name;
    Answer answer;
    SectionList sections; // afterwards
    const char *selected;
    // The exact text: a freshly loaded section ends in a line break, while a line just typed at
    // the end has none.
    QString editor;
    const char *status;
};

class UnacceptedText : public FindTest, public testing::WithParamInterface<AskCase> {};

TEST_P(UnacceptedText, IsOfferedBeforeAnotherSectionIsLoaded)
{
    const AskCase &c = GetParam();
    openNote({{"A", {"alpha"}}, {"B", {"beta"}}});
    // The end lies after the break that closes "alpha", so " typed" becomes a second line. That is
    // why Yes stores two lines in A.
    editor()->moveCursor(QTextCursor::End);
    type(QStringLiteral(" typed"));
    find(QStringLiteral("beta"));
    prompts.yesNoCancelAnswers = {c.answer};
    // The match is in B, so this Enter has to leave A and brings up the question.
    enter();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "yesnocancel");
    EXPECT_EQ(prompts.asked[0].text, acceptQuestion);
    EXPECT_EQ(prompts.asked[0].caption, "Quillex");
    EXPECT_EQ(document().sections(), c.sections);
    EXPECT_EQ(list()->name(list()->selectedIndex()), c.selected);
    EXPECT_EQ(editorText(), c.editor);
    EXPECT_EQ(status().toStdString(), c.status);
}

// Yes and No both go on to B and differ only in what A keeps. Cancel ends the move: A stays
// selected with its typed text, and the status remains "1 match" because no match was reached.
INSTANTIATE_TEST_SUITE_P(Table, UnacceptedText, testing::Values(
    AskCase{"yes_accepts_then_loads", Answer::Yes, {{"A", {"alpha", " typed"}}, {"B", {"beta"}}}, "B", "beta\n",
            "1 of 1"},
    AskCase{"no_drops_then_loads", Answer::No, {{"A", {"alpha"}}, {"B", {"beta"}}}, "B", "beta\n", "1 of 1"},
    AskCase{"cancel_stays", Answer::Cancel, {{"A", {"alpha"}}, {"B", {"beta"}}}, "A", "alpha\n typed",
            "1 match"}),
    quillary::RowName());

TEST_F(FindTest, MatchInAWrappedLineIsSelectedWhereItIs)
{
    // Letters of two bytes before the match: its byte offset is not its place in the text.
    std::string longLine;
    // Each of the 40 words has one two-byte letter, so "needle" is at character 270 but at byte
    // 310. Selecting by byte offset would land 40 characters too far.
    for (int i = 0; i < 40; ++i)
        longLine += "\xC3\xBC" "ber" + std::to_string(i) + ' ';
    longLine += "needle tail";
    openNote({{"first", {"x"}}, {"long", {longLine}}});
    find(QStringLiteral("needle"));
    enter();
    ASSERT_EQ(list()->selectedIndex(), 1);
    const Selection seen = selection();
    EXPECT_EQ(seen.text, "needle");
    EXPECT_EQ(seen.block, 0);
    EXPECT_EQ(seen.start, QString::fromUtf8(longLine.c_str()).indexOf(QLatin1String("needle")));
    const QTextBlock block = editor()->document()->firstBlock();
    // Without a wrapped line the next check would mean nothing: it requires the match to be below
    // the first visual line of its block.
    ASSERT_GT(block.layout()->lineCount(), 1) << "the line is wrapped";
    EXPECT_GT(block.layout()->lineForTextPosition(seen.start).lineNumber(), 0);
}

// A match can differ in length from the needle: "stra\xC3\x9F" "e" has 7 bytes and the text it
// finds has 8, and "5 k" has 3 bytes against 5. The end of a selection must therefore come from
// the matched text, not from the needle's length.
TEST_F(FindTest, MatchLongerThanTheNeedleIsSelectedWhole)
{
    // The Kelvin sign (three bytes) folds to "k", the capital sharp s (three bytes) to "\xC3\x9F" (two).
    const std::string line = "5 \xE2\x84\xAA and STRA\xE1\xBA\x9E" "E, then straight";
    openNote({{"A", {line}}});
    find(QString::fromUtf8("stra\xC3\x9F" "e"));
    enter();
    EXPECT_EQ(selection().text, QString::fromUtf8("STRA\xE1\xBA\x9E" "E"));
    // Eight characters precede the match; in bytes it would be ten, as the Kelvin sign takes
    // three. The later "straight" is no match, since its "stra" is followed by an i.
    EXPECT_EQ(selection().start, 8);
    field()->setText(QStringLiteral("5 k"));
    enter();
    EXPECT_EQ(selection().text, QString::fromUtf8("5 \xE2\x84\xAA"));
    EXPECT_EQ(selection().start, 0);
}

// The marks belong to the editor and not to the note, so they must neither hide the match nor
// change its count.
TEST_F(FindTest, MatchFarIntoAWordLongerThanAnyLineIsFoundAndSelectedInTheEditor)
{
    // The editor holds such a word with break marks between its characters.
    const std::string word = std::string(12000, 'x') + "needle" + std::string(8000, 'y');
    openNote({{"long", {word}}, {"other", {"z"}}});
    find(QStringLiteral("needle"));
    EXPECT_EQ(status(), "1 match");
    enter();
    EXPECT_EQ(status(), "1 of 1");
    const Selection seen = selection();
    // The selection may contain marks between the letters, so they are taken out before comparing.
    // The start is left unchecked because marks ahead of the match shift it.
    EXPECT_EQ(withoutBreakMarks(seen.text), "needle");
    EXPECT_EQ(seen.block, 0);
}

// The field holds one line: of what is pasted into it, the first line.
struct PasteCase {
    const char *name;
    const char *before; // the field's text, the cursor after its first `cursor` characters
    int cursor;
    QString pasted;
    const char *field;
    const char *status;
};

class PastingIntoTheField : public FindTest, public testing::WithParamInterface<PasteCase> {};

// The text goes through the clipboard and Ctrl+V, the way a user's paste arrives, and the status
// shows that the search ran on the shortened text.
TEST_P(PastingIntoTheField, KeepsTheFirstLineOfWhatWasPasted)
{
    const PasteCase &c = GetParam();
    openNote({{"A", {"one word", "word two"}}});
    pressCtrlF(editor());
    field()->setText(QString::fromUtf8(c.before));
    // Must follow `setText`, which moves the cursor to the end.
    field()->setCursorPosition(c.cursor);
    QApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), QString::fromUtf8(c.field));
    EXPECT_EQ(status(), QString::fromUtf8(c.status));
}

// In the middle row "or" goes between "w" and "d" to make "word": the text behind the cursor stays
// and the later lines are dropped. In the last row the first line is empty, so the field keeps
// "word" unchanged.
INSTANTIATE_TEST_SUITE_P(Table, PastingIntoTheField, testing::Values(
    PasteCase{"line_break_at_the_end", "", 0, QStringLiteral("word\n"), "word", "2 matches"},
    PasteCase{"cr_lf_at_the_end", "", 0, QStringLiteral("word\r\n"), "word", "2 matches"},
    PasteCase{"lone_cr_at_the_end", "", 0, QStringLiteral("word\r"), "word", "2 matches"},
    PasteCase{"second_line_dropped", "", 0, QStringLiteral("one\nword two"), "one", "1 match"},
    PasteCase{"paragraph_separator", "", 0, QStringLiteral("two") + QChar::ParagraphSeparator + "x", "two", "1 match"},
    PasteCase{"into_the_middle", "wd", 1, QStringLiteral("or\nxyz\nabc"), "word", "2 matches"},
    PasteCase{"break_first_adds_nothing", "word", 4, QStringLiteral("\nxyz"), "word", "2 matches"}),
    RowName());

TEST_F(FindTest, ALineCopiedFromTheEditorWithItsBreakIsFound)
{
    openNote({{"A", {"one word", "word two"}}});
    QTextCursor cursor(editor()->document()->firstBlock());
    // Keeping the anchor while moving to the next block selects the whole first line with its
    // break, as a user does by pressing Shift+Down.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
    editor()->copy();
    pressCtrlF(editor());
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field()->text(), QStringLiteral("one word"));
    EXPECT_EQ(status(), QStringLiteral("1 match"));
}

// F3 keeps its meaning as the key for opening a file and does not step through matches. Nothing
// was typed into the editor, so the file dialog is the single prompt, and cancelling it leaves the
// bar open.
TEST_F(FindTest, F3StillOpensTheOpenDialogWhileTheBarIsShown)
{
    find(QStringLiteral("x"));
    editor()->setFocus();
    prompts.openAnswers = {std::nullopt};
    QTest::keyClick(editor(), Qt::Key_F3);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "open");
    EXPECT_TRUE(bar()->isVisible());
}

} // namespace
} // namespace quillary
