// SPDX-License-Identifier: GPL-3.0-or-later
// An editor that holds only a window of a big text must behave exactly like
// one that holds all of it: each row plays the same keys on both, one with a
// window of a few dozen paragraphs, and compares the whole text, the
// displayed lines and where the caret was (by typing a marker there).
#include "editor/breakmarks.h"
#include "editor/linestack.h"
#include "editor/noteeditor.h"
#include "../support/linesdifference.h"
#include "../support/tablerows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <random>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// 400 paragraphs: short ones, empty ones and ones that wrap over several lines.
Lines sampleText()
{
    Lines text;
    for (int i = 0; i < 400; ++i) {
        if (i % 7 == 3)
            text.emplace_back();
        else if (i % 11 == 5)
            text.push_back("long " + std::to_string(i) + std::string(30, ' ') + "words go on " + std::string(40, 'w')
                           + " and on and on until they wrap at the width of the editor");
        else
            text.push_back("paragraph " + std::to_string(i));
    }
    return text;
}

// Paragraphs of words in many scripts (right to left, wide, emoji, joined
// emoji, combining marks), with tabs and a zero-width space of the user's
// own, up to `longest` bytes each; the same text for the same seed.
Lines mixedText(int paragraphs, unsigned longest, unsigned seed)
{
    static const char *const words[] = {
        "vhfxwlwer", "csge", "gdcgbqnt", "x", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa",
        "\xf0\x9f\x93\x9d", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", "e\xcc\x81t\xcc\x88",
        "\t", "zero\xe2\x80\x8bwidth"};
    std::minstd_rand random(seed);
    Lines text;
    for (int i = 0; i < paragraphs; ++i) {
        std::string paragraph;
        for (const unsigned length = random() % longest; paragraph.size() < length;)
            paragraph.append(words[random() % std::size(words)]).push_back(' ');
        text.push_back(paragraph);
    }
    return text;
}

// `count` short paragraphs, `special` in place of the one at `at`.
Lines shortParagraphsWith(int count, int at, const std::string &special)
{
    Lines text;
    for (int i = 0; i < count; ++i)
        text.push_back(i == at ? special : "short " + std::to_string(i));
    return text;
}

// Paragraphs that each wrap over several lines and alone are over the window's size limit.
const Lines bigParagraphs(4, "words that wrap " + std::string(480, 'w') + " and on");
const NoteEditor::WindowLimits smallLimits{50, 200};

// Where the first '|' stands, as paragraph:column.
std::string markerPlace(const Lines &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t column = text[i].find('|'); column != std::string::npos)
            return std::to_string(i) + ':' + std::to_string(column);
    }
    return "none";
}

// One step, played on an editor; `windowed` tells which of the two it is.
using Step = std::function<void(NoteEditor &editor, bool windowed)>;

Step keys(Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [=](NoteEditor &editor, bool) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(&editor, key, modifiers);
            QCoreApplication::processEvents();
        }
    };
}

Step typed(const char *text)
{
    return [=](NoteEditor &editor, bool) { QTest::keyClicks(&editor, QString::fromUtf8(text)); };
}

// Scrolls only the view (the caret stays), by the bar a user would drag.
Step scrollTo(int paragraph)
{
    return [=](NoteEditor &editor, bool windowed) {
        QScrollBar *bar = windowed ? editor.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"))
                                   : editor.verticalScrollBar();
        bar->setValue(windowed ? paragraph
                               : editor.document()->findBlockByNumber(paragraph).firstLineNumber());
        QCoreApplication::processEvents();
    };
}

// Drags the bar a user would drag to `paragraph` and lets it go.
Step dragged(int paragraph)
{
    return [=](NoteEditor &editor, bool windowed) {
        QScrollBar *bar = windowed ? editor.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"))
                                   : editor.verticalScrollBar();
        bar->setSliderDown(true);
        bar->setSliderPosition(windowed ? paragraph
                                        : editor.document()->findBlockByNumber(paragraph).firstLineNumber());
        QCoreApplication::processEvents();
        bar->setSliderDown(false);
        QCoreApplication::processEvents();
    };
}

// Turns the mouse wheel over the text by `delta` down, 120 a notch.
Step wheeled(int delta)
{
    return [=](NoteEditor &editor, bool) {
        const QPoint at = editor.viewport()->rect().center();
        QWheelEvent event(at, editor.viewport()->mapToGlobal(at), QPoint(0, -delta), QPoint(0, -delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(editor.viewport(), &event);
        QCoreApplication::processEvents();
    };
}

Step clickedAt(QPoint point)
{
    return [=](NoteEditor &editor, bool) {
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
    };
}

// As Qt's test library sends it: the double click alone, as when its first
// click went to another widget.
Step doubleClickedAt(QPoint point)
{
    return [=](NoteEditor &editor, bool) {
        QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCoreApplication::processEvents();
    };
}

// Pasted as the editor's menu pastes, which sends no key first.
Step pasted(const char *text)
{
    return [=](NoteEditor &editor, bool) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        editor.paste();
        QCoreApplication::processEvents();
    };
}

Step appended(Lines lines)
{
    return [=](NoteEditor &editor, bool) { editor.appendLines(lines); };
}

// Selects bytes [from, to) of a paragraph of single-byte characters, as find
// does: counted in the text without the editor's break marks.
Step selectInParagraph(int paragraph, int from, int to)
{
    return [=](NoteEditor &editor, bool) {
        const QTextBlock block = editor.paragraphBlock(paragraph);
        const QString shown = block.text();
        const auto positionOf = [&](int offset) {
            int at = 0;
            for (int unmarked = 0; shown.at(at) == QChar(breakMark) || unmarked++ < offset;)
                ++at;
            return block.position() + at;
        };
        QTextCursor cursor(block);
        cursor.setPosition(positionOf(from));
        cursor.setPosition(positionOf(to - 1) + 1, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    };
}

// Steps played on one editor before the other gets them: the clipboard is
// shared, and each must paste what it copied itself.
Step together(std::vector<Step> steps)
{
    return [=](NoteEditor &editor, bool windowed) {
        for (const Step &step : steps)
            step(editor, windowed);
    };
}

Step selectAllFromTheMenu()
{
    return [](NoteEditor &editor, bool) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor.viewport()->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(editor.viewport(), &event);
        QMenu *menu = editor.findChild<QMenu *>();
        ASSERT_NE(menu, nullptr);
        QAction *selectAll = menu->findChild<QAction *>(QStringLiteral("select-all"));
        ASSERT_NE(selectAll, nullptr);
        selectAll->trigger();
        menu->close();
        delete menu;
    };
}

// The text both editors hold, the windowed one's limits and their size.
struct Loaded {
    Lines text = sampleText();
    NoteEditor::WindowLimits limits{40, 4000};
    QSize size{300, 200};
};

struct WindowCase {
    const char *name;
    std::vector<Step> steps;
    Loaded setup = {};
};

class EditorWindow : public testing::Test
{
protected:
    void SetUp() override { load({}); }

    void load(const Loaded &setup)
    {
        windowed.setWindowLimits(setup.limits);
        for (NoteEditor *editor : {&windowed, &whole}) {
            editor->resize(setup.size);
            editor->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            editor->appendLines(setup.text);
            editor->setFocus();
            QCoreApplication::processEvents();
        }
        ASSERT_GT(windowed.windowStart(), 0) << "the window is at the end, the rest outside";
    }

    NoteEditor windowed;
    NoteEditor whole;
};

class EditorWindowTable : public EditorWindow, public testing::WithParamInterface<WindowCase>
{
protected:
    void SetUp() override { load(GetParam().setup); }
};

TEST_P(EditorWindowTable, BehavesAsTheWholeText)
{
    for (const Step &step : GetParam().steps) {
        step(windowed, true);
        step(whole, false);
    }
    for (NoteEditor *editor : {&windowed, &whole}) {
        QTest::keyClicks(editor, QStringLiteral("|"));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(markerPlace(windowed.textLines()), markerPlace(whole.textLines())) << "where the caret was";
    EXPECT_EQ(firstDifference(windowed.textLines(), whole.textLines()), "");
    EXPECT_EQ(firstDifference(windowed.lines(), whole.lines()), "");
    EXPECT_EQ(windowed.paragraphCount(), whole.paragraphCount());
}

INSTANTIATE_TEST_SUITE_P(Table, EditorWindowTable, testing::Values(
    WindowCase{"caret_at_the_end_after_loading", {}},
    WindowCase{"control_home", {keys(Qt::Key_Home, 1, Qt::ControlModifier)}},
    WindowCase{"control_end_after_home", {keys(Qt::Key_Home, 1, Qt::ControlModifier),
                                          keys(Qt::Key_End, 1, Qt::ControlModifier)}},
    WindowCase{"arrows_across_many_windows", {keys(Qt::Key_Home, 1, Qt::ControlModifier), keys(Qt::Key_Down, 230),
                                              keys(Qt::Key_Right, 3)}},
    WindowCase{"arrows_up_from_the_end", {keys(Qt::Key_Up, 170)}},
    WindowCase{"typing_far_from_the_end", {keys(Qt::Key_Home, 1, Qt::ControlModifier), keys(Qt::Key_Down, 120),
                                           typed("typed here"), keys(Qt::Key_Return), typed("a new paragraph"),
                                           keys(Qt::Key_Down, 90),
                                           keys(Qt::Key_Backspace, 2)}},
    WindowCase{"selection_over_many_windows_replaced",
               {keys(Qt::Key_Home, 1, Qt::ControlModifier), keys(Qt::Key_Down, 20),
                keys(Qt::Key_Down, 150, Qt::ShiftModifier), typed("R")}},
    WindowCase{"selection_to_the_start_deleted", {keys(Qt::Key_Up, 60),
                                                  keys(Qt::Key_Home, 1, Qt::ControlModifier | Qt::ShiftModifier),
                                                  keys(Qt::Key_Delete)}},
    WindowCase{"selection_to_the_end_deleted", {keys(Qt::Key_Home, 1, Qt::ControlModifier), keys(Qt::Key_Down, 9),
                                                keys(Qt::Key_End, 1, Qt::ControlModifier | Qt::ShiftModifier),
                                                keys(Qt::Key_Delete)}},
    WindowCase{"select_all_replaced", {keys(Qt::Key_A, 1, Qt::ControlModifier), typed("all")}},
    WindowCase{"select_all_from_the_menu", {selectAllFromTheMenu(), typed("menu")}},
    WindowCase{"view_scrolled_away_then_typing_goes_to_the_caret",
               {scrollTo(10), scrollTo(200), typed("at the caret")}},
    WindowCase{"click_after_scrolling_away_places_the_caret", {scrollTo(150), clickedAt(QPoint(20, 30))}},
    WindowCase{"paste_after_scrolling_away_goes_to_the_caret", {keys(Qt::Key_Up, 3), scrollTo(20),
                                                                 pasted("pasted")}},
    WindowCase{"view_scrolled_away_and_back", {keys(Qt::Key_Up, 5), scrollTo(0), scrollTo(395), typed("back")}},
    WindowCase{"selection_kept_while_the_view_goes_away",
               {keys(Qt::Key_Up, 30, Qt::ShiftModifier), scrollTo(0), keys(Qt::Key_Delete)}},
    WindowCase{"appending_while_viewing_the_start", {keys(Qt::Key_Home, 1, Qt::ControlModifier),
                                                     appended({"stamp"})}},
    WindowCase{"found_text_selected_and_replaced", {selectInParagraph(12, 2, 6), typed("found")}},
    WindowCase{"paste_into_mixed_scripts_after_the_wheel_moved_the_view",
               {keys(Qt::Key_Delete), keys(Qt::Key_PageUp, 7), wheeled(600), pasted("vhfxwlwer csge ")},
               {mixedText(174, 300, 2), {43, 13279}, {335, 122}}},
    WindowCase{"found_text_in_a_long_word_replaced_after_the_window_moved",
               {selectInParagraph(61, 8190, 8191), scrollTo(50)},
               {shortParagraphsWith(80, 61, std::string(8193, 'l') + "\xe2\x80\x8b" + "tail"),
                {20, NoteEditor::WindowLimits{}.characters}}},
    WindowCase{"up_out_of_a_paragraph_over_the_limit", {keys(Qt::Key_Up, 40)}, {bigParagraphs, smallLimits}},
    WindowCase{"down_into_a_paragraph_over_the_limit", {keys(Qt::Key_Home, 1, Qt::ControlModifier),
                                                        keys(Qt::Key_Down, 40)}, {bigParagraphs, smallLimits}},
    WindowCase{"page_up_out_of_a_paragraph_over_the_limit", {keys(Qt::Key_PageUp, 3)}, {bigParagraphs, smallLimits}},
    WindowCase{"left_out_of_a_paragraph_over_the_limit", {selectInParagraph(2, 0, 1), keys(Qt::Key_Left, 2)},
               {bigParagraphs, smallLimits}},
    WindowCase{"backspace_joins_a_paragraph_over_the_limit", {selectInParagraph(2, 0, 1), keys(Qt::Key_Left),
                                                              keys(Qt::Key_Backspace)}, {bigParagraphs, smallLimits}},
    WindowCase{"delete_joins_a_paragraph_over_the_limit", {selectInParagraph(0, 503, 504), keys(Qt::Key_Right),
                                                           keys(Qt::Key_Delete)}, {bigParagraphs, smallLimits}},
    WindowCase{"page_up_beyond_a_window_smaller_than_the_pages", {keys(Qt::Key_PageUp, 3)},
               {sampleText(), {16, 789}, {325, 277}}},
    WindowCase{"page_up_after_a_found_text", {selectInParagraph(62, 3, 5), keys(Qt::Key_PageUp, 3)},
               {sampleText(), {7, 1251}, {406, 154}}},
    WindowCase{"page_down_after_a_found_text", {selectInParagraph(20, 3, 5), keys(Qt::Key_PageDown, 3)},
               {sampleText(), {4, 1649}, {419, 295}}},
    WindowCase{"click_after_a_found_text_below_the_view",
               {keys(Qt::Key_Home, 1, Qt::ControlModifier), selectInParagraph(42, 3, 8), clickedAt(QPoint(43, 44))},
               {sampleText(), {8, 3747}, {313, 146}}},
    WindowCase{"click_after_a_found_text_above_the_view", {selectInParagraph(42, 3, 8), clickedAt(QPoint(43, 44))},
               {sampleText(), {8, 3747}, {313, 146}}},
    WindowCase{"click_after_an_appended_line", {keys(Qt::Key_Up, 2), appended({"stamp"}), clickedAt(QPoint(43, 44))},
               {sampleText(), {8, 3747}, {313, 146}}},
    // The caret waits outside where the key puts it: the key places it anew all the same.
    WindowCase{"page_down_after_control_home_from_the_last_page",
               {keys(Qt::Key_PageDown), keys(Qt::Key_Home, 1, Qt::ControlModifier), keys(Qt::Key_PageDown)}},
    // Select All leaves the caret at the end, where it waits: no move, so the height stays.
    WindowCase{"page_up_after_select_all_with_the_caret_waiting_at_the_end",
               {keys(Qt::Key_Up, 5), keys(Qt::Key_PageDown, 2), scrollTo(0), keys(Qt::Key_A, 1, Qt::ControlModifier),
                keys(Qt::Key_PageUp)}},
    WindowCase{"page_down_after_dragging_the_bar_and_a_double_click",
               {dragged(40), doubleClickedAt(QPoint(201, 146)), keys(Qt::Key_PageDown)},
               {mixedText(59, 3000, 7), {54, 12411}, {371, 152}}},
    WindowCase{"copy_while_the_caret_waits_outside_then_a_click",
               {scrollTo(3), keys(Qt::Key_C, 1, Qt::ControlModifier), clickedAt(QPoint(43, 44))}},
    WindowCase{"copy_of_a_selection_waiting_outside_then_a_click_and_paste",
               {keys(Qt::Key_PageUp, 2, Qt::ShiftModifier), scrollTo(3),
                together({keys(Qt::Key_C, 1, Qt::ControlModifier), clickedAt(QPoint(43, 44)),
                          keys(Qt::Key_V, 1, Qt::ControlModifier)})}},
    WindowCase{"left_into_the_line_above_while_the_caret_waits_below_then_a_click",
               {keys(Qt::Key_Return), scrollTo(3), keys(Qt::Key_Left), clickedAt(QPoint(43, 44))}},
    WindowCase{"function_key_while_the_caret_waits_outside_then_a_click",
               {scrollTo(3), keys(Qt::Key_F4), keys(Qt::Key_Escape), clickedAt(QPoint(43, 44))}},
    WindowCase{"bar_to_a_paragraph_above_wrapped_ones_in_the_last_page_then_a_click",
               {scrollTo(29), clickedAt(QPoint(40, 100))},
               {[] {
                    Lines text = shortParagraphsWith(30, -1, "");
                    text.insert(text.end(), bigParagraphs.begin(), bigParagraphs.end());
                    return text;
                }(),
                {5, 4090}, {300, 200}}},
    WindowCase{"bar_to_a_paragraph_near_the_windows_end_then_a_click",
               {keys(Qt::Key_Home, 1, Qt::ControlModifier), scrollTo(29), clickedAt(QPoint(40, 150))},
               {shortParagraphsWith(40, -1, ""), {6, 1066}, {300, 200}}},
    // Taller lines of other scripts at the text's end than at the window's.
    WindowCase{"wheel_turned_by_more_than_a_page_far_from_the_end_then_a_click",
               {scrollTo(13), wheeled(600), clickedAt(QPoint(136, 52))},
               {mixedText(104, 600, 7), {20, 3781}, {272, 139}}},
    WindowCase{"bar_to_its_end_from_the_start_then_a_click",
               {keys(Qt::Key_Home, 1, Qt::ControlModifier), scrollTo(74), clickedAt(QPoint(40, 150))},
               {[] {
                    Lines text = shortParagraphsWith(60, -1, "");
                    text.insert(text.end(), 15, "\xe6\xbc\xa2\xe5\xad\x97 tall");
                    return text;
                }(),
                {20, 4000}, {300, 200}}}),
    quillary::RowName());

TEST_F(EditorWindow, ScrollingTheViewLeavesTheWholeTextInPlace)
{
    const Lines before = whole.textLines();
    for (const int paragraph : {0, 150, 399, 77, 3})
        scrollTo(paragraph)(windowed, true);
    EXPECT_EQ(windowed.textLines(), before);
    EXPECT_EQ(firstDifference(windowed.lines(), whole.lines()), "") << "with the caret waiting outside";
    EXPECT_LE(windowed.document()->blockCount(), 40);
    QScrollBar *bar = windowed.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), windowed.verticalScrollBar()->rect()) << "it lies over the document's own bar";
    const QTextBlock top = windowed.cursorForPosition(QPoint(1, 1)).block();
    EXPECT_EQ(windowed.windowStart() + top.blockNumber(), 3) << "the paragraph scrolled to is at the top";
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(windowed.verticalScrollBar()->value(), windowed.verticalScrollBar()->maximum())
        << "the bar's end shows the text's end";
}

// The paragraph the caret is in, found by typing a marker there (and taking it away).
int caretParagraph(NoteEditor &editor)
{
    QTest::keyClicks(&editor, QStringLiteral("#"));
    const Lines text = editor.textLines();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    const auto marked = std::find_if(text.begin(), text.end(),
                                     [](const std::string &line) { return line.find('#') != std::string::npos; });
    return marked == text.end() ? -1 : int(marked - text.begin());
}

TEST_F(EditorWindow, PageKeysGoAPageAtATimeAcrossTheWindow)
{
    // Qt remembers the caret's height for the next page key only until the
    // caret is placed anew, as it is when the window moves: the caret may
    // end a line away from where it ends in the whole text.
    for (const auto &[key, times] : {std::pair{Qt::Key_PageUp, 30}, std::pair{Qt::Key_PageDown, 7}}) {
        keys(key, times)(windowed, true);
        keys(key, times)(whole, false);
        EXPECT_NEAR(caretParagraph(windowed), caretParagraph(whole), 2) << "after " << times << " pages";
    }
}

TEST_F(EditorWindow, PageKeysKeepTheCaretsHeightInTheViewAcrossTheWindow)
{
    // Qt keeps the height for a run of page keys; a moved window places the
    // caret anew, and Qt alone would take the height afresh, a pixel or a
    // line from where it was.
    std::vector<int> heights[2];
    for (NoteEditor *editor : {&windowed, &whole}) {
        clickedAt(QPoint(40, 60))(*editor, editor == &windowed);
        for (int i = 0; i < 40; ++i) {
            keys(i < 25 ? Qt::Key_PageUp : Qt::Key_PageDown)(*editor, editor == &windowed);
            heights[editor == &whole].push_back(editor->cursorRect().y());
        }
    }
    for (std::size_t i = 0; i < heights[0].size(); ++i)
        EXPECT_NEAR(heights[0][i], heights[1][i], 1) << "after page key " << i + 1;
}

TEST_F(EditorWindow, LinesMatchAfterTheWidthChanges)
{
    for (NoteEditor *editor : {&windowed, &whole}) {
        editor->resize(170, 200);
        QCoreApplication::processEvents();
    }
    scrollTo(100)(windowed, true);
    EXPECT_EQ(firstDifference(windowed.lines(), whole.lines()), "");
}

TEST_F(EditorWindow, LinesComeWithoutSpareRoom)
{
    // The note keeps the lines F4 takes, a million or more of a big text:
    // room for more would stay with them.
    scrollTo(200)(windowed, true);
    const Lines lines = windowed.lines();
    EXPECT_EQ(firstDifference(lines, whole.lines()), "");
    EXPECT_LE(lines.capacity(), lines.size() + 1);
}

TEST_F(EditorWindow, RestoredTextIsHeldInAWindowToo)
{
    Lines text = sampleText();
    text.back() = "no break after the last";
    QSignalSpy changed(&windowed, &NoteEditor::changed);
    windowed.restoreText(text);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT(windowed.windowStart(), 0);
    EXPECT_EQ(windowed.textLines(), text);
}

TEST_F(EditorWindow, MovingTheWindowIsNoEdit)
{
    QSignalSpy changed(&windowed, &NoteEditor::changed);
    scrollTo(0)(windowed, true);
    keys(Qt::Key_End, 1, Qt::ControlModifier)(windowed, true);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(EditorWindow, ClearingLeavesNothingOutside)
{
    windowed.clearText();
    EXPECT_EQ(windowed.paragraphCount(), 1);
    EXPECT_EQ(windowed.textLines(), Lines{""});
    EXPECT_TRUE(windowed.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"))->isHidden());
}

// Steps the editor takes as a bare QPlainTextEdit does: the text, the
// caret and the view must end as they end there.
using BareStep = std::function<void(QPlainTextEdit &editor)>;

BareStep pressed(QKeyCombination key)
{
    return [=](QPlainTextEdit &editor) { QTest::keyClick(&editor, key.key(), key.keyboardModifiers()); };
}

// The view brought to line `line` by its bar; the caret stays.
BareStep viewAtLine(int line)
{
    return [=](QPlainTextEdit &editor) {
        editor.verticalScrollBar()->setValue(line);
        QCoreApplication::processEvents();
    };
}

struct BareCase {
    const char *name;
    std::vector<BareStep> steps;
};

class EditorAsBare : public testing::TestWithParam<BareCase> {};

TEST_P(EditorAsBare, LeavesTheCaretWhereABareEditorDoes)
{
    Lines text = sampleText();
    text.resize(24);
    std::string joined;
    for (const std::string &paragraph : text)
        joined.append(paragraph).push_back('\n');
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    NoteEditor editor;
    QPlainTextEdit bare;
    editor.appendLines(text);
    bare.setPlainText(QString::fromStdString(joined));
    bare.moveCursor(QTextCursor::End);
    for (QPlainTextEdit *each : {static_cast<QPlainTextEdit *>(&editor), &bare}) {
        each->resize(300, 200);
        each->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(each));
        for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_Home),
                                          QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Down),
                                          QKeyCombination(Qt::Key_Right), QKeyCombination(Qt::Key_Right)})
            QTest::keyClick(each, key.key(), key.keyboardModifiers());
        for (const BareStep &step : GetParam().steps)
            step(*each);
    }
    EXPECT_EQ(editor.toPlainText(), bare.toPlainText());
    EXPECT_EQ(editor.textCursor().anchor(), bare.textCursor().anchor());
    EXPECT_EQ(editor.textCursor().position(), bare.textCursor().position());
    EXPECT_EQ(editor.verticalScrollBar()->value(), bare.verticalScrollBar()->value()) << "the view's top line";
}

INSTANTIATE_TEST_SUITE_P(Table, EditorAsBare, testing::Values(
    BareCase{"undo_after_a_paste", {pressed(Qt::ControlModifier | Qt::Key_V), pressed(Qt::ControlModifier | Qt::Key_Z)}},
    // Qt scrolls to the caret only after the edit, which took away the line it stood on.
    BareCase{"backspace_of_the_last_empty_paragraph_below_the_view",
             {pressed(Qt::ControlModifier | Qt::Key_End), viewAtLine(0), pressed(Qt::Key_Backspace)}}),
    quillary::RowName());

TEST(LineStack, KeepsLinesInOrderAcrossChunks)
{
    LineStack stack;
    Lines pushed;
    for (int i = 0; i < 3000; ++i) {
        // Now and then a line bigger than a chunk.
        pushed.push_back(i % 1000 == 999 ? std::string(std::size_t(3) << 20, 'b') : std::string(std::size_t(i % 50), 'a' + char(i % 26)));
        stack.push(pushed.back());
    }
    ASSERT_EQ(stack.size(), pushed.size());
    for (std::size_t i = 0; i < pushed.size(); i += 7)
        EXPECT_EQ(stack.at(i), pushed[i]) << i;
    EXPECT_EQ(stack.fromTop(0), pushed.back());
    while (!stack.empty()) {
        EXPECT_EQ(stack.pop(), pushed.back());
        pushed.pop_back();
    }
}

TEST(LineStack, KeepsLinesAndBreaksExactlyAndLittleElse)
{
    // Lines of 100 bytes over twenty chunks, each remembering one break.
    const auto lineOf = [](std::size_t i) { return std::to_string(i) + std::string(100 - std::to_string(i).size(), 'x'); };
    constexpr std::size_t count = 200000;
    LineStack stack;
    for (std::size_t i = 0; i < count; ++i) {
        stack.push(lineOf(i));
        stack.rememberBreaks(i, {std::uint32_t(i % 90 + 1)});
    }
    // The bytes, twelve bytes a line besides, and the room of one chunk at
    // the top: a megabyte of bytes and its lines' records.
    EXPECT_LE(stack.heldBytes(), 100 * count + 12 * count + (std::size_t(5) << 18));

    // Taken off back into chunks that gave up their room, and pushed again.
    Lines pushed;
    for (std::size_t i = 0; i < 30000; ++i)
        EXPECT_EQ(stack.pop(), lineOf(count - 1 - i));
    for (std::size_t i = 0; i < 30000; ++i) {
        pushed.push_back("again " + std::to_string(i));
        stack.push(pushed.back());
        if (i % 2)
            stack.rememberBreaks(stack.size() - 1, {2, 4});
    }
    std::vector<std::uint32_t> breaks;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const bool again = i >= count - 30000;
        const std::size_t inPushed = i - (count - 30000);
        ASSERT_EQ(stack.at(i), again ? pushed[inPushed] : lineOf(i)) << i;
        ASSERT_EQ(stack.breaksAt(i, breaks), !again || inPushed % 2) << i;
        if (!again) {
            ASSERT_EQ(breaks, std::vector<std::uint32_t>{std::uint32_t(i % 90 + 1)}) << i;
        } else if (inPushed % 2) {
            ASSERT_EQ(breaks, (std::vector<std::uint32_t>{2, 4})) << i;
        }
    }
}

TEST(LineStack, RewritesTheChangedLinesInPlaceAndForgetsOnlyTheirBreaks)
{
    const auto breaksOf = [](std::size_t i) {
        return i % 2 ? std::vector<std::uint32_t>{std::uint32_t(i % 7 + 1)} : std::vector<std::uint32_t>{std::uint32_t(i % 7), 9};
    };
    LineStack stack;
    stack.setCounting(true);
    Lines before;
    std::map<std::string, std::string, std::less<>> changes;
    for (std::size_t i = 0; i < 3000; ++i) {
        // Chunks of short lines between lines bigger than a chunk.
        before.push_back(i % 1000 == 500 ? std::string(std::size_t(3) << 20, char('a' + i / 1000))
                                         : "line " + std::to_string(i) + std::string(i % 40, ' '));
        stack.push(before.back());
        stack.rememberBreaks(i, breaksOf(i));
        // Lines grow, shrink and empty, the big ones too; the short lines
        // between the second and the third big one stay as they are.
        if (i % 1000 == 500 || (i % 3 == 0 && (i < 1500 || i > 2500)))
            changes[before.back()] = i % 2 ? before.back() + " and more" : i % 4 ? "" : std::to_string(i);
    }
    EXPECT_TRUE(stack.rewrite([&](std::string_view line, std::string &rewritten) {
        const auto change = changes.find(line);
        if (change == changes.end())
            return false;
        rewritten = change->second;
        return true;
    }));

    LineStack expected;
    expected.setCounting(true);
    std::vector<std::uint32_t> breaks;
    ASSERT_EQ(stack.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto change = changes.find(before[i]);
        expected.push(change == changes.end() ? before[i] : change->second);
        ASSERT_EQ(stack.at(i), expected.at(i)) << i;
        ASSERT_EQ(stack.breaksAt(i, breaks), change == changes.end()) << i;
        if (change == changes.end()) {
            ASSERT_EQ(breaks, breaksOf(i)) << i;
        }
    }
    EXPECT_EQ(stack.counts(), expected.counts());
    EXPECT_FALSE(stack.rewrite([](std::string_view, std::string &) { return false; }));
    stack.push("pushed after");
    EXPECT_EQ(stack.pop(), "pushed after");
    EXPECT_EQ(stack.pop(), expected.pop());
}

} // namespace
} // namespace quillary
