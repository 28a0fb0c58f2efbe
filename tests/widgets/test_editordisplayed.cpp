// SPDX-License-Identifier: GPL-3.0-or-later
// The editor reads the paragraphs outside its window from the breaks it
// remembers with their bytes: what it reads must be exactly what a fresh
// QTextLayout displays, also after the width, the font, the tab stops or the
// text changed since it remembered them.
#include "editor/linestack.h"
#include "editor/noteeditor.h"
#include "../support/linesdifference.h"
#include "../support/tablerows.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// Paragraphs that wrap over a few lines at most widths: words in several
// scripts (right to left, wide, combining marks, emoji), tabs, words longer
// than a line, and short and empty paragraphs between them.
Lines sampleText()
{
    static const char *const pieces[] = {
        "plain words of latin letters", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83\xd9\x85",
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa\xe6\xbc\xa2\xe5\xad\x97",
        "e\xcc\x81t\xcc\x88", "\tcolumn\tafter\ttabs", "\xf0\x9f\x93\x9d note", "fi ffl AV To"};
    Lines text;
    for (int i = 0; i < 240; ++i) {
        if (i % 9 == 4) {
            text.emplace_back();
        } else if (i % 13 == 6) {
            text.push_back("long " + std::string(std::size_t(100 + i), char('a' + i % 26)) + " word");
        } else {
            std::string paragraph = std::to_string(i);
            for (int piece = 0; piece < 1 + i % 6; ++piece)
                paragraph.append(" ").append(pieces[std::size_t(i + piece * 3) % std::size(pieces)]);
            text.push_back(paragraph);
        }
    }
    return text;
}

// The lines a fresh layout of each paragraph gives at the editor's font,
// text option and width: what Qt displays for it.
Lines freshLines(const NoteEditor &editor, const Lines &paragraphs)
{
    const QTextDocument *document = editor.document();
    Lines lines;
    for (const std::string &paragraph : paragraphs) {
        const QString text = QString::fromStdString(paragraph);
        QTextLayout layout(text, document->defaultFont());
        layout.setTextOption(document->defaultTextOption());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(editor.viewport()->width() - 2 * document->documentMargin());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i)
            lines.push_back(text.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength()).toStdString());
    }
    return lines;
}

void waitUntilLearnt(NoteEditor &editor)
{
    for (int i = 0; i < 2000 && !editor.knowsDisplayedLines(); ++i)
        QTest::qWait(5);
}

struct ChangeCase {
    const char *name;
    bool learntWhileIdle; // the breaks come from idle time, else from reading the lines
    std::function<void(NoteEditor &)> change;
};

class EditorDisplayedLines : public testing::TestWithParam<ChangeCase>
{
protected:
    void SetUp() override
    {
        // A window of a few paragraphs: nearly all of the text waits outside it.
        editor.setWindowLimits({12, 600});
        editor.resize(300, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.restoreText(sampleText());
        QCoreApplication::processEvents();
    }
    NoteEditor editor;
};

TEST_P(EditorDisplayedLines, AreWhatAFreshLayoutGivesAfterTheChange)
{
    if (GetParam().learntWhileIdle) {
        waitUntilLearnt(editor);
        ASSERT_TRUE(editor.knowsDisplayedLines());
    }
    ASSERT_EQ(firstDifference(editor.lines(), freshLines(editor, editor.textLines())), "") << "before the change";
    ASSERT_GT(editor.lines().size(), editor.textLines().size() + 50) << "paragraphs that wrap";
    GetParam().change(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(firstDifference(editor.lines(), freshLines(editor, editor.textLines())), "");
    waitUntilLearnt(editor);
    EXPECT_EQ(firstDifference(editor.lines(), freshLines(editor, editor.textLines())), "") << "learnt anew";
}

void typeInParagraph(NoteEditor &editor, int paragraph, const QString &text)
{
    QTextCursor cursor(editor.paragraphBlock(paragraph));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(text);
    editor.paragraphBlock(editor.paragraphCount() - 1); // and the window goes back to the end
}

INSTANTIATE_TEST_SUITE_P(Table, EditorDisplayedLines, testing::Values(
    ChangeCase{"nothing", false, [](NoteEditor &) {}},
    ChangeCase{"wider", false, [](NoteEditor &e) { e.resize(420, 200); }},
    ChangeCase{"narrower", false, [](NoteEditor &e) { e.resize(190, 200); }},
    ChangeCase{"narrower_after_idle", true, [](NoteEditor &e) { e.resize(190, 200); }},
    ChangeCase{"bigger_font", false, [](NoteEditor &e) { e.setFont(QFont(e.font().family(), 14)); }},
    ChangeCase{"bigger_font_after_idle", true, [](NoteEditor &e) { e.setFont(QFont(e.font().family(), 14)); }},
    ChangeCase{"wider_tab_stops", false, [](NoteEditor &e) { e.setTabStopDistance(90); }},
    ChangeCase{"typed_into_paragraphs_then_window_moved", false, [](NoteEditor &e) {
        typeInParagraph(e, 10, QStringLiteral(" and more words typed at its end"));
        typeInParagraph(e, 120, QStringLiteral("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d typed"));
    }}),
    quillary::RowName());

TEST(LineStackBreaks, GoWithTheirLinesUntilForgotten)
{
    LineStack first;
    LineStack second;
    const std::vector<std::vector<std::uint32_t>> breaks = {{}, {7}, {3, 9, 12}, {0x80000001u}, {0}};
    std::vector<std::uint32_t> read;
    // Many rounds between the stacks: lines taken off leave gaps in what
    // holds breaks, which must never hand a line another's.
    for (int round = 0; round < 400; ++round) {
        for (std::size_t i = 0; i < 50; ++i)
            first.push(std::string(20, char('a' + i % 26)));
        // Remembered from the top down, as the lines after the window are read.
        for (std::size_t i = 50; i-- > 0;) {
            if (i % 5 != 4)
                first.rememberBreaks(i, breaks[(i + std::size_t(round)) % breaks.size()]);
        }
        for (std::size_t i = 0; i < 50; ++i)
            first.moveTopTo(second);
        // Moved one by one, the first pushed ends on top.
        for (std::size_t pushed = 0; pushed < 50; ++pushed) {
            const bool known = second.breaksAt(second.size() - 1 - pushed, read);
            ASSERT_EQ(known, pushed % 5 != 4) << round << ' ' << pushed;
            if (known) {
                ASSERT_EQ(read, breaks[(pushed + std::size_t(round)) % breaks.size()]) << round << ' ' << pushed;
            }
        }
        while (!second.empty())
            second.pop();
    }
    first.push("kept");
    first.rememberBreaks(0, {2});
    first.forgetBreaks();
    EXPECT_FALSE(first.breaksAt(0, read));
    EXPECT_EQ(first.at(0), "kept");
}

} // namespace
} // namespace quillary
