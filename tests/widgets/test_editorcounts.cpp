// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's words and characters, kept as it changes: after every kind of
// edit, and whether it holds its text whole or as a window, they equal a
// fresh count of its text; and where the caret stands, in characters.
#include "document/notecounts.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// Plays a chain of edits on an editor and after each one compares its running word and character
// counts with a count made afresh from its whole text. The chain runs twice, once with all the
// text in the document and once with a window of at most 40 paragraphs. A second test switches
// counting off and on around an edit, and the last one checks the caret's paragraph and column.
Lines sampleText()
{
    static const char *const pieces[] = {"plain words,", "\xE4\xB8\xAD\xE6\x96\x87", "caf\xE9", "-- ...",
                                         "\xF0\x9F\x93\x9D note", "it's", "\t"};
    Lines text;
    for (int i = 0; i < 300; ++i) {
        std::string paragraph;
        // Paragraph i gets i % 5 pieces, starting at piece i % 7, so every fifth one is empty. As
        // 5 and 7 share no factor, 35 paragraphs go through every pairing of length and first
        // piece.
        for (int piece = 0; piece < i % 5; ++piece)
            paragraph.append(pieces[std::size_t(i + piece) % std::size(pieces)]).append(" ");
        text.push_back(paragraph);
    }
    return text;
}

struct Step {
    const char *name;
    std::function<void(NoteEditor &)> run;
};

void keys(NoteEditor &editor, Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&editor, key, modifiers);
}

// The order matters, as each step works on the text and caret the one before left: the split
// happens near the top because of "to_the_top", and undo and redo act on the edits before them.
// "append_again" comes last so that the checks after the loop find a long text.
const Step steps[] = {
    {"append", [](NoteEditor &e) { e.appendLines(sampleText()); }},
    {"to_the_top", [](NoteEditor &e) { keys(e, Qt::Key_Home, 1, Qt::ControlModifier); }},
    {"type_words", [](NoteEditor &e) { QTest::keyClicks(&e, "new words, "); }},
    {"split_a_paragraph", [](NoteEditor &e) { keys(e, Qt::Key_Right, 3); keys(e, Qt::Key_Return); }},
    {"join_paragraphs", [](NoteEditor &e) { keys(e, Qt::Key_Backspace, 2); }},
    {"delete_across_paragraphs",
     [](NoteEditor &e) {
         keys(e, Qt::Key_Down, 7, Qt::ShiftModifier);
         keys(e, Qt::Key_Delete);
     }},
    {"paste_lines",
     [](NoteEditor &e) {
         // The pasted text ends in a break, so whatever followed the caret starts a paragraph of
         // its own.
         QApplication::clipboard()->setText(QStringLiteral("pasted one\npasted \xE4\xB8\xAD two\n"));
         keys(e, Qt::Key_V, 1, Qt::ControlModifier);
     }},
    {"undo", [](NoteEditor &e) { keys(e, Qt::Key_Z, 2, Qt::ControlModifier); }},
    {"redo", [](NoteEditor &e) { keys(e, Qt::Key_Z, 1, Qt::ControlModifier | Qt::ShiftModifier); }},
    {"to_the_end", [](NoteEditor &e) { keys(e, Qt::Key_End, 1, Qt::ControlModifier); }},
    {"type_at_the_end", [](NoteEditor &e) { QTest::keyClicks(&e, "last words"); }},
    {"up_pages", [](NoteEditor &e) { keys(e, Qt::Key_PageUp, 30); }},
    {"delete_words", [](NoteEditor &e) { keys(e, Qt::Key_Delete, 40); }},
    {"rewrite_paragraphs",
     [](NoteEditor &e) {
         e.rewriteParagraphs([](std::string_view paragraph, std::string &rewritten) {
             if (paragraph.empty())
                 return false;
             rewritten = std::string(paragraph) + " more words";
             return true;
         });
     }},
    {"restore_text", [](NoteEditor &e) { e.restoreText(Lines{"a b", "", "\xE6\x96\x87"}); }},
    {"clear", [](NoteEditor &e) { e.clearText(); }},
    {"append_again", [](NoteEditor &e) { e.appendLines(sampleText()); }},
};

class EditorCounts : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The sample comes nowhere near 1,048,576 characters, so the limit of 40 paragraphs is the
        // one that takes effect.
        if (GetParam())
            editor.setWindowLimits({40, 1 << 20});
        editor.resize(300, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
    }
    NoteEditor editor;
};

TEST_P(EditorCounts, EqualAFreshCountAfterEveryEdit)
{
    // Switched on while the editor is empty, so every later total comes from following the edits.
    editor.setCounting(true);
    for (const Step &step : steps) {
        step.run(editor);
        QApplication::processEvents(); // the window moves once the events are done
        EXPECT_EQ(editor.counts(), countLines(editor.textLines())) << "after " << step.name;
    }
    // Guards against a pass in which both counts stay at nothing.
    EXPECT_GT(editor.counts().words, 100u);
    if (GetParam()) {
        // Shows that the document really holds only part of the text; otherwise the windowed run
        // would just repeat the whole one.
        EXPECT_GT(editor.paragraphCount(), editor.document()->blockCount());
    }
}

TEST_P(EditorCounts, CountWhatIsThereWhenTurnedOn)
{
    editor.appendLines(sampleText());
    keys(editor, Qt::Key_Home, 1, Qt::ControlModifier);
    QApplication::processEvents();
    editor.setCounting(true);
    EXPECT_EQ(editor.counts(), countLines(editor.textLines()));
    editor.setCounting(false);
    // Typed while counting is off, so switching it on again must count anew: resuming from the old
    // totals would miss these words.
    QTest::keyClicks(&editor, "more words");
    editor.setCounting(true);
    EXPECT_EQ(editor.counts(), countLines(editor.textLines()));
}

INSTANTIATE_TEST_SUITE_P(Text, EditorCounts, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "windowed" : "whole"; });

struct CaretCase {
    const char *name;
    std::string paragraph;
    std::uint64_t column; // with the caret at its end
};

// The column counts characters: not UTF-16 units, nor the marks that break an overlong word.
TEST(EditorCaretSpot, CountsCharactersBeforeTheCaret)
{
    // The emoji and the Chinese character take seven bytes and three UTF-16 units but count as 2;
    // the invalid byte counts as one character, which makes 4.
    const CaretCase cases[] = {
        {"ascii", "abc", 3},
        {"emoji_and_chinese", "\xF0\x9F\x93\x9D\xE4\xB8\xAD", 2},
        {"invalid_byte", "caf\xE9", 4},
        {"overlong_word", std::string(20000, 'x'), 20000},
    };
    for (const CaretCase &c : cases) {
        NoteEditor editor;
        editor.resize(300, 200);
        editor.show();
        editor.appendLines({"first", c.paragraph});
        keys(editor, Qt::Key_End, 1, Qt::ControlModifier);
        // The append ended with a break, so Ctrl+End stands in the empty paragraph 2; one step
        // left goes back over the break to the end of paragraph 1, counted from 0.
        keys(editor, Qt::Key_Left);
        const NoteEditor::CaretSpot spot = editor.caretSpot();
        EXPECT_EQ(spot.paragraph, 1) << c.name;
        EXPECT_EQ(spot.column, c.column) << c.name;
    }
}

} // namespace
} // namespace quillary
