// SPDX-License-Identifier: GPL-3.0-or-later
// Words longer than the editor's line: the editor marks them so that Qt lays
// them out in time linear in their length, and the marks must change nothing
// the user or a note file sees. Each case is compared with a plain Qt editor
// holding the same text without marks.
#include "editor/breakmarks.h"
#include "editor/bytetext.h"
#include "editor/noteeditor.h"
#include "../support/tablerows.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// The longest run of characters without a break that is still left unmarked; one more and it gets
// marks. Sizes in this file are written in terms of it, so the cases stay on their side of the
// limit if the constant changes.
constexpr int T = breakMarkRunLength;

std::string repeated(const std::string &unit, int count)
{
    std::string text;
    text.reserve(unit.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Puts nothing between the lines. Wrapping must neither add nor drop a byte, so the pieces of one
// long line joined this way have to equal the line.
std::string joined(const Lines &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line;
    return text;
}

// The displayed lines of any plain-text editor, read from its block layouts.
Lines displayedLines(QPlainTextEdit &edit)
{
    Lines result;
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(edit.document()->documentLayout());
    const QTextBlock last = edit.document()->lastBlock();
    for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Text that ends in a line break has an empty block after it, which is not a line of its
        // own. Empty blocks before the last are kept, as they are blank lines of the note.
        if (block == last && text.isEmpty())
            break;
        // QPlainTextEdit lays out blocks when it needs them. Without this call a block that has
        // not come into view could have no lines to read.
        layout->ensureBlockLayout(block);
        const QTextLayout *blockLayout = block.layout();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            // Back to bytes, so that the result can be compared with what the editor's lines()
            // returns.
            result.push_back(encodeText(text.mid(line.textStart(), line.textLength())));
        }
    }
    return result;
}

// Where two lists of lines first part, briefly: the lines can be long.
std::string firstDifference(const Lines &actual, const Lines &expected)
{
    // An empty result means the lists are equal, so the tests compare it with "". A failure then
    // prints at most 40 bytes of one line instead of thousands.
    const size_t common = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < common; ++i) {
        if (actual[i] != expected[i])
            return "line " + std::to_string(i) + " has " + std::to_string(actual[i].size()) + " bytes, not "
                + std::to_string(expected[i].size()) + ": " + actual[i].substr(0, 40);
    }
    // Reached when the shared part is equal, so the one difference left is that one list goes on
    // longer.
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " lines, not " + std::to_string(expected.size());
    return {};
}

// The family and size the main window uses. The style hint steers Qt to another sans-serif font
// where this one is not installed.
QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A NoteEditor and a bare QPlainTextEdit set up alike, side by side.
class LongLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // These settings have to match the NoteEditor's, or the two would wrap differently for
        // reasons that have nothing to do with the marks. The vertical scroll bar is always on, so
        // the width left for text does not depend on how long the text is.
        plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The cast gives both pointers one type, which the braced list needs.
        for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(&editor), &plain}) {
            edit->setFont(windowFont());
            edit->resize(300, 200);
            edit->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
        }
    }

    void resizeBoth(int width)
    {
        editor.resize(width, 200);
        plain.resize(width, 200);
        QCoreApplication::processEvents();
        // Lines can be compared only while both editors have the same width for text, so this is
        // checked after each resize.
        ASSERT_EQ(editor.viewport()->width(), plain.viewport()->width());
    }

    // Reads the document itself, where marks are ordinary characters. Zero-width spaces of the
    // user's do not count, because the editor holds them as placeholders: the case with 200 of
    // them expects no marks.
    bool editorHoldsMarks() const { return editor.document()->toRawText().contains(QChar(breakMark)); }

    NoteEditor editor;
    QPlainTextEdit plain;
};

// One text for the wrapping test, with whether the editor is expected to put marks into it.
struct LongLineCase {
    const char *name;
    std::string text;
    bool marked; // long enough to be worth marking
};

class LongLineLayout : public LongLineTest, public testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLineLayout, WrapsAsQtWithoutMarksAtEveryWidth)
{
    const std::string &text = GetParam().text;
    // The editor ends the loaded line with a line break, which is why the plain editor's text gets
    // one too.
    editor.appendLines({text});
    // What the editor shows for the bytes: the user's own zero-width spaces
    // as the placeholders of their bytes, as every other byte that is not
    // shown as itself.
    plain.setPlainText(escapeUserBreakMarks(decodeBytes(text)) + QLatin1Char('\n'));
    EXPECT_EQ(editorHoldsMarks(), GetParam().marked);
    // One load is wrapped at four widths, so the marks must suit widths that were not known when
    // they were set. After the first pass the text is laid out again each time, both wider and
    // narrower than the 300 pixels the editors start with.
    for (int width : {90, 300, 557, 1200}) {
        SCOPED_TRACE(width);
        resizeBoth(width);
        const Lines lines = editor.lines();
        EXPECT_EQ(firstDifference(lines, displayedLines(plain)), "");
        // Compared inside EXPECT_TRUE so that a failure does not print both long texts.
        EXPECT_TRUE(joined(lines) == text);
    }
}

// These 18 characters end in a blank, so a run after them starts a new word. They do not count
// towards its length.
const std::string words = "some words before ";

// T - 1 and T characters stay unmarked and T + 1 is marked. What counts is the unbroken run, not
// the line: 18 characters of words, T - 1 letters and " after" make T + 23 characters and still
// get no marks. The "( " case is the reverse: a line may not break after an opening bracket even
// with blanks behind it, so T + 200 or so characters with many blanks form one run. The other rows
// try letters that are joined, combined or take several bytes.
INSTANTIATE_TEST_SUITE_P(Table, LongLineLayout, testing::Values(
    LongLineCase{"run_one_below_the_threshold", repeated("x", T - 1), false},
    LongLineCase{"run_at_the_threshold", repeated("x", T), false},
    LongLineCase{"run_one_above_the_threshold", repeated("x", T + 1), true},
    LongLineCase{"run_after_words_on_the_same_line", words + repeated("x", T + 500), true},
    LongLineCase{"run_below_threshold_after_words", words + repeated("x", T - 1) + " after", false},
    LongLineCase{"run_followed_by_words", repeated("y", T + 333) + " and some words after it", true},
    LongLineCase{"run_followed_by_blanks_and_tab", repeated("y", T + 333) + "   \t  end", true},
    LongLineCase{"two_runs_with_words_between", repeated("a", T + 50) + " mid words " + repeated("b", T + 70), true},
    LongLineCase{"narrow_and_wide_letters", repeated("iW.lm", T / 4), true},
    LongLineCase{"kerned_pairs_and_ligatures", repeated("AVfiffTo", T / 6), true},
    LongLineCase{"two_byte_letters", repeated("\xc3\xa9\xd0\xb6", T / 2 + 100), true},
    LongLineCase{"combining_accents", repeated("e\xcc\x81", T + 100), true},
    LongLineCase{"stacked_combining_marks", repeated("a\xcc\x81\xcc\xa3\xcc\x88", T + 100), true},
    LongLineCase{"four_byte_letters", repeated("\xf0\x9d\x90\x80", T + 100), true}, // mathematical bold A
    LongLineCase{"no_break_spaces_inside", repeated("ab\xc2\xa0", T / 3 + 100), true},
    LongLineCase{"blanks_that_cannot_break", repeated("( ", T / 2 + 100), true},
    LongLineCase{"invalid_bytes_in_the_run", repeated("x\xff", T + 10), true},
    LongLineCase{"users_zero_width_space", repeated("x", 20) + "\xe2\x80\x8b" + repeated("z", T + 10), true},
    LongLineCase{"users_zero_width_spaces_only", repeated("\xe2\x80\x8b", 200), false}),
    quillary::RowName());

TEST_F(LongLineTest, SeveralLoadedLinesAcceptAsTheirDisplayedPieces)
{
    // Mixes marked and unmarked lines in one load: a short line, a run of 3 T, an empty line, and
    // a run just over the limit between two words.
    const Lines loaded = {"short line", repeated("q", 3 * T), "", "after " + repeated("r", T + 1) + " end"};
    editor.appendLines(loaded);
    QString reference;
    // Ends every line with a line break, the last one included, to give the plain editor the same
    // blocks as the loaded text.
    for (const std::string &line : loaded)
        reference += decodeBytes(line) + QLatin1Char('\n');
    plain.setPlainText(reference);
    EXPECT_EQ(firstDifference(editor.lines(), displayedLines(plain)), "");
}

TEST_F(LongLineTest, LongLineAcceptsAsItsOriginalBytes)
{
    // Big enough that Qt alone would take many seconds to wrap it.
    std::string line;
    // Cycles through the alphabet so that a piece lost or moved would show, which it might not
    // with one letter repeated.
    for (int i = 0; line.size() < 300000; ++i)
        line += char('a' + i % 26);
    // A joined right-to-left script whose glyphs reach past their advance:
    // there a line can take one letter more than Qt alone would give it.
    line += "\xe2\x80\x8b\xff" + repeated("\xc3\xa9", 1000) + repeated("\xd8\xa8\xd9\x8a\xd9\x86", 3 * T);
    // The wrapping is not compared with the plain editor here, just the bytes. They include a
    // zero-width space of the user's and a byte that is not valid UTF-8, and both must come back
    // as they were.
    editor.appendLines({line});
    const Lines lines = editor.lines();
    // A low bound that proves the line was wrapped: with 100 lines or fewer, each would hold about
    // 3000 letters or more, far too many for 300 pixels.
    EXPECT_GT(lines.size(), 100u);
    EXPECT_TRUE(joined(lines) == line);
}

TEST_F(LongLineTest, CopyGivesTheTextWithoutMarks)
{
    const std::string line = repeated("k", T + 700) + " tail";
    editor.appendLines({line});
    ASSERT_TRUE(editorHoldsMarks());
    QTextCursor cursor = editor.textCursor();
    // Sets a document position, which also counts marks. No mark stands this early in the run, so
    // T - 100 is the same place in the text.
    cursor.setPosition(T - 100);
    // The selection runs from the unmarked part across the marks to the block's end: 800 letters
    // and " tail", 805 characters in the clipboard.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.copy();
    EXPECT_TRUE(QApplication::clipboard()->text().toStdString() == line.substr(T - 100));
    editor.selectAll();
    editor.cut();
    // The line break at the end comes from loading, which ends the line with one, and selecting
    // everything takes it in.
    EXPECT_TRUE(QApplication::clipboard()->text().toStdString() == line + "\n");
    EXPECT_TRUE(editor.lines().empty());
}

TEST_F(LongLineTest, PastedLongLineIsMarkedAndKeepsUsersZeroWidthSpace)
{
    // The zero-width space arrives as a character from the clipboard, not as bytes from a file. It
    // must still be told apart from the editor's own marks and come back from lines().
    const std::string line = "pasted " + repeated("p", T + 900) + "\xe2\x80\x8b" + "end";
    QApplication::clipboard()->setText(QString::fromStdString(line));
    editor.paste();
    EXPECT_TRUE(editorHoldsMarks());
    // Clipboard text is already Unicode, so it is escaped without decoding first. No line break is
    // added, since pasting adds none.
    plain.setPlainText(escapeUserBreakMarks(QString::fromStdString(line)));
    EXPECT_EQ(firstDifference(editor.lines(), displayedLines(plain)), "");
    EXPECT_TRUE(joined(editor.lines()) == line);
}

// The caret as the user sees it: how many characters of the text lie before it.
int visibleOffset(const QTextCursor &cursor)
{
    // Document positions count the marks, so those before the caret are taken off: position 12
    // with two marks before it gives 10.
    const QString before = cursor.document()->toRawText().left(cursor.position());
    return int(before.size() - before.count(QChar(breakMark)));
}

void placeCaret(NoteEditor &editor, int offset)
{
    QTextCursor cursor(editor.document());
    // Goes on past any mark at the wanted place, so the caret ends directly before the character
    // and not before a mark. The offset must lie within the text, because the loop stops only once
    // it has been reached.
    while (visibleOffset(cursor) < offset || editor.document()->characterAt(cursor.position()) == QChar(breakMark))
        cursor.setPosition(cursor.position() + 1);
    editor.setTextCursor(cursor);
}

// Describes one edit twice: action makes it in the editor with keys or a paste, and expected makes
// it in a plain string. The two must mean the same change.
struct EditCase {
    const char *name;
    int offset; // where the caret is put, in characters of the text
    std::function<void(NoteEditor &)> action;
    std::function<void(std::string &)> expected;
};

// Made of single-byte letters only, so an offset in characters is also an index into the string.
const std::string run = words + repeated("x", T + 3000) + " tail";
// Lies 1000 letters past the first T of the run, with 2000 letters still to come. The constant
// below lies 100 letters into the run, before any mark.
const int inMarkedPart = int(words.size()) + T + 1000;
const int inUnmarkedPart = int(words.size()) + 100;

class LongLineEdit : public LongLineTest, public testing::WithParamInterface<EditCase> {};

TEST_P(LongLineEdit, EditedTextWrapsAsQtWithoutMarks)
{
    editor.appendLines({run});
    // The caret is placed and the keys are sent after the editor has the focus, as when a user
    // types.
    editor.setFocus();
    placeCaret(editor, GetParam().offset);
    GetParam().action(editor);
    std::string text = run;
    GetParam().expected(text);
    plain.setPlainText(QString::fromStdString(text) + QLatin1Char('\n'));
    for (int width : {90, 557}) {
        SCOPED_TRACE(width);
        resizeBoth(width);
        EXPECT_EQ(firstDifference(editor.lines(), displayedLines(plain)), "");
        // A typed line break ends a line but is in none of the lines returned, so it is taken out
        // before comparing the joined text.
        std::string unbroken = text;
        unbroken.erase(std::remove(unbroken.begin(), unbroken.end(), '\n'), unbroken.end());
        EXPECT_TRUE(joined(editor.lines()) == unbroken);
    }
    // Undoing every step gives back the loaded text, wrapped as before.
    while (editor.document()->isUndoAvailable())
        editor.undo();
    // Loading is not an undo step of its own: undoing as far as possible ends at the loaded text,
    // not at an empty editor. The width is still 557 from the last pass.
    plain.setPlainText(QString::fromStdString(run) + QLatin1Char('\n'));
    EXPECT_EQ(firstDifference(editor.lines(), displayedLines(plain)), "");
}

// Sends one key per character, so typing "Quill" is five edits with the marks brought up to date
// in between.
void type(NoteEditor &editor, const char *text)
{
    QTest::keyClicks(&editor, QString::fromUtf8(text));
}

// Marks depend on where a run begins and how long it is, so the edits are chosen to change one or
// both. A blank typed 100 letters in leaves T + 2900 letters that start a new run, whose marks
// must move. Deleting the blank before the run joins "before" to it, so the run starts 6 letters
// earlier. Offset 18 + T + 2999 is directly before the last letter of the run, and the size less
// one is before the last letter of " tail".
INSTANTIATE_TEST_SUITE_P(Table, LongLineEdit, testing::Values(
    EditCase{"letter_typed_in_the_marked_part", inMarkedPart, [](NoteEditor &e) { type(e, "Q"); },
             [](std::string &t) { t.insert(size_t(inMarkedPart), "Q"); }},
    EditCase{"word_typed_in_the_marked_part", inMarkedPart, [](NoteEditor &e) { type(e, "Quill"); },
             [](std::string &t) { t.insert(size_t(inMarkedPart), "Quill"); }},
    EditCase{"blank_typed_leaves_a_short_rest", inMarkedPart, [](NoteEditor &e) { type(e, " "); },
             [](std::string &t) { t.insert(size_t(inMarkedPart), " "); }},
    EditCase{"blank_typed_leaves_a_long_rest", inUnmarkedPart, [](NoteEditor &e) { type(e, " "); },
             [](std::string &t) { t.insert(size_t(inUnmarkedPart), " "); }},
    EditCase{"backspace_in_the_marked_part", inMarkedPart,
             [](NoteEditor &e) { QTest::keyClick(&e, Qt::Key_Backspace); },
             [](std::string &t) { t.erase(size_t(inMarkedPart) - 1, 1); }},
    EditCase{"delete_in_the_marked_part", inMarkedPart, [](NoteEditor &e) { QTest::keyClick(&e, Qt::Key_Delete); },
             [](std::string &t) { t.erase(size_t(inMarkedPart), 1); }},
    EditCase{"backspace_in_the_unmarked_part", inUnmarkedPart,
             [](NoteEditor &e) { QTest::keyClick(&e, Qt::Key_Backspace); },
             [](std::string &t) { t.erase(size_t(inUnmarkedPart) - 1, 1); }},
    EditCase{"deleting_the_blank_before_joins_words", int(words.size()) - 1,
             [](NoteEditor &e) { QTest::keyClick(&e, Qt::Key_Delete); },
             [](std::string &t) { t.erase(words.size() - 1, 1); }},
    EditCase{"line_break_typed_in_the_marked_part", inMarkedPart,
             [](NoteEditor &e) { QTest::keyClick(&e, Qt::Key_Return); },
             [](std::string &t) { t.insert(size_t(inMarkedPart), "\n"); }},
    EditCase{"letter_typed_before_the_last_character", int(run.size()) - 1, [](NoteEditor &e) { type(e, "Q"); },
             [](std::string &t) { t.insert(t.size() - 1, "Q"); }},
    EditCase{"letter_typed_before_the_last_marked_character", int(words.size()) + T + 2999,
             [](NoteEditor &e) { type(e, "Q"); },
             [](std::string &t) { t.insert(words.size() + T + 2999, "Q"); }},
    EditCase{"long_word_pasted_into_the_run", inUnmarkedPart,
             [](NoteEditor &e) {
                 QApplication::clipboard()->setText(QString::fromStdString(repeated("p", T + 10)));
                 // Pastes through the clipboard as the user would. The T + 10 letters join the run
                 // on both sides, so it stays one word.
                 e.paste();
             },
             [](std::string &t) { t.insert(size_t(inUnmarkedPart), repeated("p", T + 10)); }}),
    quillary::RowName());

TEST_F(LongLineTest, CaretMovesOneCharacterPerKeyOverMarks)
{
    editor.appendLines({run});
    editor.setFocus();
    placeCaret(editor, inMarkedPart);
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(&editor, Qt::Key_Right);
        // A key that stopped at a mark would leave this count unchanged for one press, and the
        // user would see the caret stand still.
        EXPECT_EQ(visibleOffset(editor.textCursor()), inMarkedPart + i);
    }
    // Seven steps back after five forward end two characters before the start, so the caret also
    // crosses a stretch it has not yet walked.
    for (int i = 1; i <= 7; ++i) {
        QTest::keyClick(&editor, Qt::Key_Left);
        EXPECT_EQ(visibleOffset(editor.textCursor()), inMarkedPart + 5 - i);
    }
    // Two presses with Shift must select two letters of the text, whatever marks lie among them,
    // and the copy shows exactly those.
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    editor.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("xx"));
}

TEST_F(LongLineTest, EditInsideALongWordIsOneChangeAndOneUndoStep)
{
    editor.appendLines({run});
    editor.setFocus();
    placeCaret(editor, inUnmarkedPart);
    // Attached after loading and placing the caret, so that it counts the signals of the typing
    // alone.
    QSignalSpy changes(&editor, &NoteEditor::changed);
    // The blank splits the run after 100 letters, so the marks in the rest have to move. All of
    // that must be reported as one change.
    type(editor, " ");
    EXPECT_EQ(changes.count(), 1);
    QTest::keySequence(&editor, QKeySequence::Undo); // one step takes back the blank and the moved marks
    // Nothing is left to undo after one step, so the moved marks made no step of their own and
    // neither did the load.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_TRUE(joined(editor.lines()) == run);
    EXPECT_EQ(visibleOffset(editor.textCursor()), inUnmarkedPart);
    QTest::keySequence(&editor, QKeySequence::Redo);
    // Redo puts the caret behind the blank again, counted without marks.
    EXPECT_EQ(visibleOffset(editor.textCursor()), inUnmarkedPart + 1);
    std::string typed = run;
    typed.insert(size_t(inUnmarkedPart), " ");
    plain.setPlainText(QString::fromStdString(typed) + QLatin1Char('\n'));
    EXPECT_EQ(firstDifference(editor.lines(), displayedLines(plain)), "");
}

TEST_F(LongLineTest, UndoOfTypingInALongWordLeavesTheCaretWhereTheTextWasTakenBack)
{
    for (const int offset : {inUnmarkedPart, inMarkedPart}) {
        // " x" begins by splitting the word, while the other two just make it longer.
        for (const char *typed : {"a", "abc", " x"}) {
            // Starts each round from a freshly loaded text, so that no undo steps are left from
            // the round before.
            editor.clearText();
            editor.appendLines({run});
            editor.setFocus();
            placeCaret(editor, offset);
            type(editor, typed);
            QTest::keySequence(&editor, QKeySequence::Undo);
            // Whatever the step took back, the caret stands where it was.
            const std::string text = joined(editor.lines());
            // Guards the subtraction below: the sizes are unsigned, and a text shorter than the
            // loaded one would give a huge number.
            ASSERT_GE(text.size(), run.size());
            // How many letters one undo takes back is left open, and what is still there moves the
            // caret. If "abc" goes as a whole, the caret is back at offset; if one character of "
            // x" remains, it is at offset + 1.
            EXPECT_EQ(visibleOffset(editor.textCursor()), offset + int(text.size() - run.size()))
                << "offset " << offset << ", typed \"" << typed << '"';
        }
    }
}

// The context menu's Undo and Redo, as their keys.
TEST_F(LongLineTest, ContextMenuUndoTakesTheMarksAlong)
{
    editor.appendLines({run});
    editor.setFocus();
    placeCaret(editor, inUnmarkedPart);
    type(editor, " ");
    // Opens the context menu as a right click would, runs the named action and closes the menu.
    // The names are the object names Qt gives the actions of its standard edit menu.
    const auto choose = [&](const char *name) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor.viewport(), &event);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(action);
        action->trigger();
        // Closed before returning, or the next call could find this menu as the active popup
        // instead of its own.
        menu->close();
    };
    choose("edit-undo");
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_TRUE(joined(editor.lines()) == run);
    choose("edit-redo");
    // One redo must bring back everything the one undo took, marks and blank together.
    EXPECT_FALSE(editor.document()->isRedoAvailable());
    EXPECT_EQ(visibleOffset(editor.textCursor()), inUnmarkedPart + 1);
}

TEST(LongLineLoad, HiddenEditorShowsTheCaretAtTheEndOnceShown)
{
    // The window loads its first note before it is shown.
    NoteEditor editor;
    editor.setFont(windowFont());
    editor.resize(300, 200);
    // The middle line is long enough to be marked and wraps into many lines, so the end of the
    // text lies well below the 200 pixels of the editor.
    editor.appendLines({"first", repeated("h", 3 * T), "last"});
    // characterCount() includes the separator that ends the last block, so the last place a caret
    // can stand is one less.
    EXPECT_EQ(editor.textCursor().position(), editor.document()->characterCount() - 1);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The caret's rectangle must be inside the visible area, so the editor has to be scrolled to
    // the end once its size and layout are final. The check after it makes sure that showing did
    // not move the caret.
    EXPECT_TRUE(editor.viewport()->rect().contains(editor.cursorRect()));
    EXPECT_EQ(editor.textCursor().position(), editor.document()->characterCount() - 1);
}

TEST(BreakMarks, TakingThemOutGivesBackTheText)
{
    // A single long run, two runs with a short word between them, text with nothing to mark, and
    // characters made of surrogate pairs with joiners. In each, adding the marks and removing them
    // must give back the same text, including the line breaks.
    const QString samples[] = {
        QString(3 * T, QLatin1Char('m')),
        QString(T + 1, QChar(0x00E9)) + QStringLiteral(" x ") + QString(2 * T, QLatin1Char('z')),
        QStringLiteral("short\nlines\n"),
        QString::fromUtf8(repeated("\xf0\x9f\x98\x80\xe2\x80\x8d", T)), // emoji joined with ZWJ
    };
    for (const QString &text : samples)
        EXPECT_EQ(withoutBreakMarks(withBreakMarks(text)), text);
}

TEST(BreakMarks, AParagraphIsMarkedAsOnItsOwn)
{
    // Each paragraph is laid out on its own, so what comes before it must not
    // move its marks, wherever the editor's window over the text begins.
    const QString word = QString(T + 10, QLatin1Char('w')) + QStringLiteral(" tail");
    // The starts differ in length, so the long word begins at position 9, 6, 2 or 1 of the whole
    // text, and the marks must not depend on that. The bracket matters because a break after it is
    // not allowed within a paragraph, and this must not reach over the line break.
    for (const QString &before : {QStringLiteral("short 59"), QStringLiteral("words"), QStringLiteral("("), QString()})
        EXPECT_EQ(withBreakMarks(before + QLatin1Char('\n') + word), before + QLatin1Char('\n') + withBreakMarks(word))
            << before.toStdString();
}

} // namespace
} // namespace quillary
