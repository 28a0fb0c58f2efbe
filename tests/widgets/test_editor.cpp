// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's own rules, which the note operations rely on: its lines are
// the displayed lines, appending goes to the end, and only edits and appends
// raise the change event. And the list's selection rules.
#include "editor/bytetext.h"
#include "editor/noteeditor.h"
#include "fileio/shownbytes.h"
#include "window/sectionlistbox.h"
#include "../support/tablerows.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// Drives a shown NoteEditor and a shown list box the way a user or the program would and reads the
// outcome back, and puts raw bytes through the text conversion without any widget. The editor
// tests share one fixture, and the table-driven ones derive from it, so each row runs on a fresh
// editor 300 pixels wide. Text goes in through setPlainText or appendLines and comes back as
// displayed lines, whole paragraphs or plain text. The list tests likewise start from three names,
// and the indices they use count on that.
class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(300, 200);
        editor.show();
        // A failed assertion here keeps the test body from running, so no wrapping is measured on
        // a window that was never laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    NoteEditor editor;
};

struct LinesCase {
    const char *name;
    const char *text;
    Lines expected;
};

// The parameter comes in through WithParamInterface because EditorTest already is the
// testing::Test; TestWithParam would bring in a second one.
class EditorLines : public EditorTest, public testing::WithParamInterface<LinesCase> {};

TEST_P(EditorLines, ReadsTheDisplayedLines)
{
    // Not appendLines, which adds breaks of its own: the text must hold exactly the row's breaks.
    editor.setPlainText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(editor.lines(), GetParam().expected);
}

// A break ends a line rather than starting one, so there are as many lines as breaks, plus one if
// text follows the last break: "a\n\n" has two breaks and gives "a" and "", while "a\n\nb" gives
// three lines.
INSTANTIATE_TEST_SUITE_P(Table, EditorLines, testing::Values(
    LinesCase{"empty_editor_has_no_lines", "", {}},
    LinesCase{"one_line_without_break", "a", {"a"}},
    LinesCase{"trailing_break_starts_no_line", "a\n", {"a"}},
    LinesCase{"two_trailing_breaks_give_one_empty_line", "a\n\n", {"a", ""}},
    LinesCase{"only_a_break_is_one_empty_line", "\n", {""}},
    LinesCase{"inner_empty_line_kept", "a\n\nb", {"a", "", "b"}},
    LinesCase{"blanks_and_tabs_kept", " \ta b\t ", {" \ta b\t "}}),
    quillary::RowName());

TEST_F(EditorTest, WrappedParagraphReadsAsOneLinePerDisplayedLine)
{
    std::string paragraph;
    // Ten words of six characters and fifty of seven, blanks included, make 410 characters, far
    // more than 300 pixels hold.
    for (int i = 0; i < 60; ++i)
        paragraph += "word" + std::to_string(i) + ' ';
    editor.setPlainText(QString::fromStdString(paragraph));
    const Lines lines = editor.lines();
    // Without this the checks below would say little, as a paragraph returned whole also joins
    // back to itself.
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string &line : lines)
        joined += line;
    EXPECT_EQ(joined, paragraph); // split only where it wraps: no byte lost or added

    const QFontMetrics metrics(editor.font());
    // The blank a line wraps at stays part of that line but may hang past the edge, so only the
    // trimmed text has to fit.
    for (const std::string &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line).trimmed()), editor.viewport()->width());
}

TEST_F(EditorTest, WordLongerThanTheEditorBreaksAnywhere)
{
    // With no blank to wrap at, the word can only be broken between letters.
    const std::string word(400, 'x');
    editor.setPlainText(QString::fromStdString(word));
    const Lines lines = editor.lines();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string &line : lines)
        joined += line;
    EXPECT_EQ(joined, word);
}

TEST_F(EditorTest, AppendingMoreThanItTakesAtOnceKeepsEveryLineInOrderAndRaisesOneChange)
{
    // Over four megabytes: the editor takes a big section in several pieces.
    Lines many;
    for (int i = 0; i < 80000; ++i)
        many.push_back("line " + std::to_string(i) + ' ' + std::string(60, 'x'));
    QSignalSpy changed(&editor, &NoteEditor::changed);
    editor.appendLines(many);
    // The spy was connected before the append, so a signal raised for each piece would show as a
    // higher count.
    EXPECT_EQ(changed.count(), 1);
    Lines expected = many;
    expected.push_back(""); // the last appended line ends with a break
    // textLines() gives the empty paragraph after the last break, which lines() would leave out.
    EXPECT_EQ(editor.textLines(), expected);
}

TEST_F(EditorTest, LinesOfBlocksNotLaidOutAtTheCurrentWidthAreWrappedAtIt)
{
    // The long line sits in the middle: the editor lays out what is in view
    // and the last page (for its scroll bar), never the middle of the text.
    Lines many(2500, "short");
    const std::string longLine(2000, 'y');
    many.push_back(longLine);
    many.insert(many.end(), 2500, "short");
    editor.appendLines(many);
    editor.moveCursor(QTextCursor::Start);
    // A new width drops every block's layout.
    editor.resize(200, 200);
    QCoreApplication::processEvents();
    // The precondition of the test: if block 2500, the long line, were already laid out, lines()
    // would have nothing left to wrap and the checks below would prove nothing.
    ASSERT_EQ(editor.document()->findBlockByNumber(2500).layout()->lineCount(), 0);

    const Lines lines = editor.lines();
    ASSERT_GT(lines.size(), many.size());
    // Each "short" takes one displayed line, so cutting 2500 from both ends leaves just the pieces
    // of the long line: with n pieces there are 5000 + n lines.
    const Lines wrapped(lines.begin() + 2500, lines.end() - 2500);
    EXPECT_LT(wrapped.front().size(), longLine.size());
    std::string joined;
    for (const std::string &piece : wrapped)
        joined += piece;
    EXPECT_EQ(joined, longLine);
}

struct AppendCase {
    const char *name;
    const char *before;
    Lines appended;
    const char *after;
};

class EditorAppend : public EditorTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(EditorAppend, AppendsAtTheEndOnALineOfItsOwn)
{
    editor.setPlainText(QString::fromUtf8(GetParam().before));
    QTextCursor start = editor.textCursor();
    start.movePosition(QTextCursor::Start);
    // The caret is put at the start so that an append made at the caret, and not at the end, would
    // fail.
    editor.setTextCursor(start);
    editor.appendLines(GetParam().appended);
    EXPECT_EQ(editor.toPlainText().toStdString(), GetParam().after);
    EXPECT_EQ(editor.textCursor().position(), editor.toPlainText().size());
}

// After an empty text or a final break, each line is followed by a break; after other text, each
// line is preceded by one. So "x", "y" and "" added to nothing give "x\ny\n\n", while "x" and "y"
// added to "a" give "a\nx\ny", with no break at the end.
INSTANTIATE_TEST_SUITE_P(Table, EditorAppend, testing::Values(
    AppendCase{"to_empty_line_and_break", "", {"x"}, "x\n"},
    AppendCase{"after_break_line_and_break", "a\n", {"x"}, "a\nx\n"},
    AppendCase{"after_text_break_and_line", "a", {"x"}, "a\nx"},
    AppendCase{"several_to_empty", "", {"x", "y", ""}, "x\ny\n\n"},
    AppendCase{"several_after_text", "a", {"x", "y"}, "a\nx\ny"},
    AppendCase{"empty_line_to_empty", "", {""}, "\n"}),
    quillary::RowName());

TEST_F(EditorTest, ChangeEventOnEditsAndAppendsButNotOnEmptying)
{
    QSignalSpy changes(&editor, &NoteEditor::changed);
    editor.setFocus();
    QTest::keyClicks(&editor, "ab");
    EXPECT_EQ(changes.count(), 2);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(changes.count(), 3);
    editor.undo();
    EXPECT_EQ(changes.count(), 4);
    editor.appendLines({"x"});
    EXPECT_EQ(changes.count(), 5);
    // An append of no lines changes nothing and must stay silent, so the count remains 5.
    editor.appendLines({});
    EXPECT_EQ(changes.count(), 5);
    // Emptying does change the text, yet raises no event; the last check makes sure the silence
    // isn't because nothing was cleared.
    editor.clearText();
    EXPECT_EQ(changes.count(), 5);
    EXPECT_TRUE(editor.toPlainText().isEmpty());
}

TEST_F(EditorTest, AppendedLinesCannotBeUndone)
{
    editor.appendLines({"loaded"});
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "loaded\n");
}

TEST_F(EditorTest, BytesSurviveAppendAndRead)
{
    // Two literals need care: "\xa0" is closed before "breaking" because the hex escape would
    // swallow the b, and the string with a NUL is given its length, 12, because it would otherwise
    // end after four bytes. Each entry must come back as a single line, the one with separators in
    // it too.
    const Lines lines = {
        "plain ascii",
        "non\xc2\xa0" "breaking\xc2\xa0spaces",
        "invalid \xff\xfe\x80 bytes and a lone \xc3",
        "latin-1 caf\xe9",
        std::string("nul \0 inside", 12),
        "line\xe2\x80\xa8separator and paragraph\xe2\x80\xa9separator",
        "placeholder look-alike \xef\x9c\x80",
        "\x1a ctrl-z and \t tab",
        "emoji \xf0\x9f\x93\x9d and cjk \xe6\xbc\xa2",
    };
    editor.resize(2000, 200); // wide enough that nothing wraps
    editor.appendLines(lines);
    EXPECT_EQ(editor.lines(), lines);
}

TEST(ByteText, DecodeThenEncodeKeepsEveryByte)
{
    // Every byte value in every position of a short string, plus truncated
    // and overlong sequences.
    std::vector<std::string> samples = {"\xe2\x82", "\xf0\x9f\x93", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    // The second sample sets the byte between a letter and a two-byte character, so a byte that
    // opens a longer sequence is cut short by what follows. A decoder that turned every invalid
    // byte into the same replacement character would fail, as the bytes could no longer be told
    // apart.
    for (int b = 0; b < 256; ++b) {
        samples.push_back(std::string(1, char(b)));
        samples.push_back("a" + std::string(1, char(b)) + "\xc3\xa9");
    }
    for (const std::string &bytes : samples)
        EXPECT_EQ(encodeText(decodeBytes(bytes)), bytes);
}

TEST(ByteText, ExportsShowTheBytesAsTheEditorDoes)
{
    // Invalid and cut-off sequences, NUL, the separators a text document
    // splits at, a placeholder's own code point and a character past U+FFFF.
    std::vector<std::string> samples = {"\xe2\x82", "\xc0\xafz", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                        "a\xe2\x80\xa8" "b", "\xef\x9c\x80", "\xf0\x9f\x93\x9d ok"};
    for (int b = 0; b < 256; ++b)
        samples.push_back("a" + std::string(1, char(b)) + "\xc3\xa9");
    // The two conversions are separate functions with one rule between them: a change to how
    // decodeBytes shows a byte needs the same change in shownUtf8.
    for (const std::string &bytes : samples)
        EXPECT_EQ(shownUtf8(bytes), decodeBytes(bytes).toStdString());
}

TEST(ByteText, EncodedTextKeepsNoRoomForTheWorstCase)
{
    // An accept keeps the encoded lines: three bytes of room for each
    // character would stay with every one of them.
    for (const std::string &bytes : {std::string(100, 'a'), "caf\xc3\xa9 " + std::string(60, 'b'),
                                     std::string(40, '\xff') + std::string(50, 'c')}) {
        const std::string encoded = encodeText(decodeBytes(bytes));
        EXPECT_EQ(encoded, bytes);
        // For 100 letters, room for the worst case would be 300 bytes, over the limit of 200. The
        // samples are long enough that a string's small built-in buffer doesn't blur the result.
        EXPECT_LT(encoded.capacity(), 2 * encoded.size()) << bytes;
    }
}

// The round trips above would also pass if each byte became a character of its own; this pins down
// which characters appear.
TEST(ByteText, ValidUtf8ShowsAsItsCharacters)
{
    EXPECT_EQ(decodeBytes("caf\xc3\xa9 \xe6\xbc\xa2"), QStringLiteral("café 漢"));
    EXPECT_EQ(encodeText(QStringLiteral("café 漢")), "caf\xc3\xa9 \xe6\xbc\xa2");
}

class ListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"a", "b", "c"})
            list.addName(name);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    SectionListBox list;
};

TEST_F(ListTest, ItemsAreThirteenPixelsHigh)
{
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), 13);
    // The distance between two tops equals the height, so there is no spacing between items.
    EXPECT_EQ(list.visualItemRect(list.item(2)).top() - list.visualItemRect(list.item(1)).top(), 13);
}

TEST_F(ListTest, RemovingTheSelectedItemLeavesNothingSelected)
{
    list.selectIndex(1);
    // "c" moves up to index 1, where "b" was, and must not inherit the selection.
    list.removeName(1);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ListTest, AddingAndRenamingKeepTheSelection)
{
    list.selectIndex(2);
    list.addName("d");
    list.setName(2, "C");
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.name(2), "C");
}

TEST_F(ListTest, InsertingKeepsTheSelectedItemSelected)
{
    list.selectIndex(1);
    list.insertName(0, "first");
    // The list holds four names by now, so index 4 is one past the last and adds at the end. "b"
    // went from 1 to 2 with the first insertion and stays there.
    list.insertName(4, "last");
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.name(2), "b");
    EXPECT_EQ(list.name(0), "first");
    EXPECT_EQ(list.name(4), "last");
}

TEST_F(ListTest, ClicksSelectButNeverDeselect)
{
    list.selectIndex(0);
    const QPoint onB = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onB);
    EXPECT_EQ(list.selectedIndex(), 1);
    // In Qt's views a Control-click on a selected item normally toggles it off.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, onB);
    EXPECT_EQ(list.selectedIndex(), 1);
    // Three items of 13 pixels fill 39, so a point just above the viewport's bottom edge hits none
    // of them.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(5, list.viewport()->height() - 2));
    EXPECT_EQ(list.selectedIndex(), 1);
}

} // namespace
} // namespace quillary
