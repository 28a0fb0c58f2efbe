// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and font of the editor and the section list, and the status line:
// what the keys, the wheel and the menu change, that the text and what F4
// accepts follow the font, and what the settings file keeps for the next run.
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "document/notecounts.h"
#include "document/notefile.h"
#include "document/notesearch.h"
#include "placement/inifile.h"
#include "window/dialogprompts.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>

namespace quillary {
namespace {

// Changes the view of one window by keys, wheel events and menu entries, then reads back font
// sizes, the layout of the text, the status line and the settings file. Editor and list share one
// zoom, counted in steps of one point from the sizes they start with. Changes reach the settings
// file while the window is still open, and a new window starts from what it reads there. The
// status line's text is waited for instead of read at once; its section counts follow the editor,
// its note counts the accepted text.
const char monospaced[] = "DejaVu Sans Mono,14,-1,5,400,0,0,0,0,0,0,0,0,0,0,1";

class ViewOptionsTest : public WindowTest
{
protected:
    std::string iniPath() const { return m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString(); }
    qreal editorPoints() const { return editor()->font().pointSizeF(); }
    qreal listPoints() const { return list()->font().pointSizeF(); }
    QLabel *statusLine() const { return window->findChild<QLabel *>(QStringLiteral("statusLine")); }

    // Looks through the window's menus, nested ones included, and returns the first entry whose
    // text matches once the '&' mnemonic marks are removed. The removal works on a copy, so the
    // action keeps its text.
    QAction *menuEntry(const QString &text) const
    {
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions())
                if (QString(action->text()).remove(QLatin1Char('&')) == text)
                    return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    // A delta of 120 is one notch of an ordinary wheel. The event goes to the viewport, the child
    // widget that receives the mouse in a scroll area, at its centre.
    void wheel(QAbstractScrollArea *control, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget *viewport = control->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // The lines the editor's first paragraph is laid out in on screen.
    int displayedLineCount() const
    {
        const QTextBlock block = editor()->document()->firstBlock();
        auto *layout = qobject_cast<QPlainTextDocumentLayout *>(editor()->document()->documentLayout());
        // Blocks are laid out lazily, so without this call the line count could still be zero
        // after a zoom.
        layout->ensureBlockLayout(block);
        return block.layout()->lineCount();
    }
};

struct KeysCase {
    const char *name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    int zoom;
};

TEST_F(ViewOptionsTest, ZoomKeysChangeTheEditorAndTheListTogether)
{
    const qreal editorStart = editorPoints();
    const qreal listStart = listPoints();
    // The last row presses Ctrl+Minus 20 times, more than needed, and expects the zoom to stop
    // when the list reaches 4 points. A list starting at 9 points gives 4 - 9 = -5, and the editor
    // must stop after the same five steps even if its own size differs.
    const KeysCase cases[] = {
        {"ctrl_plus", {{Qt::Key_Plus, Qt::ControlModifier}}, 1},
        {"ctrl_equal", {{Qt::Key_Equal, Qt::ControlModifier}}, 1},
        {"ctrl_minus", {{Qt::Key_Minus, Qt::ControlModifier}}, -1},
        {"in_twice_then_reset", {{Qt::Key_Plus, Qt::ControlModifier}, {Qt::Key_Equal, Qt::ControlModifier},
                                 {Qt::Key_0, Qt::ControlModifier}}, 0},
        {"out_as_far_as_it_goes", std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>(20, {Qt::Key_Minus, Qt::ControlModifier}),
         4 - int(listStart)},
    };
    for (const KeysCase &c : cases) {
        // Ctrl+0 takes back the previous row's zoom, so each row counts from the starting sizes.
        QTest::keyClick(editor(), Qt::Key_0, Qt::ControlModifier);
        for (const auto &[key, modifiers] : c.keys)
            QTest::keyClick(editor(), key, modifiers);
        EXPECT_EQ(editorPoints(), editorStart + c.zoom) << c.name;
        EXPECT_EQ(listPoints(), listStart + c.zoom) << c.name;
    }
    // The same keys in the list.
    list()->setFocus();
    // The last row left both at the smallest size; resetting from the list brings the editor back
    // too.
    QTest::keyClick(list(), Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(editorPoints(), editorStart + 1);
    EXPECT_EQ(listPoints(), listStart + 1);
}

TEST_F(ViewOptionsTest, CtrlWheelZoomsAndAPlainWheelDoesNot)
{
    const qreal start = editorPoints();
    wheel(editor(), 120, Qt::ControlModifier);
    EXPECT_EQ(editorPoints(), start + 1);
    wheel(list(), 120, Qt::ControlModifier);
    // One notch over the editor and one over the list add up in the shared zoom. The comparison
    // with the editor's start holds because both begin at the same size.
    EXPECT_EQ(listPoints(), start + 2);
    // A touchpad's finer steps add up to a notch.
    wheel(editor(), -60, Qt::ControlModifier);
    // Half a notch changes nothing yet; the next -60 completes -120 and takes one step back.
    EXPECT_EQ(editorPoints(), start + 2);
    wheel(editor(), -60, Qt::ControlModifier);
    EXPECT_EQ(editorPoints(), start + 1);
    wheel(editor(), 120, Qt::NoModifier);
    EXPECT_EQ(editorPoints(), start + 1);
}

TEST_F(ViewOptionsTest, TheZoomSubmenuShowsTheKeysAndZooms)
{
    auto *zoom = window->findChild<QMenu *>(QStringLiteral("mnuZoom"));
    ASSERT_NE(zoom, nullptr);
    // The portable form of a shortcut does not depend on platform or language, so it can be
    // compared with fixed text.
    std::vector<std::pair<std::string, std::string>> entries;
    for (QAction *action : zoom->actions())
        entries.emplace_back(QString(action->text()).remove(QLatin1Char('&')).toStdString(),
                             action->shortcut().toString(QKeySequence::PortableText).toStdString());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"Zoom in", "Ctrl++"}, {"Zoom out", "Ctrl+-"}, {"Reset zoom", "Ctrl+0"}}));
    const qreal start = editorPoints();
    // The indexes rely on the order checked above: 0 zooms in, 1 zooms out, 2 resets.
    zoom->actions().at(0)->trigger();
    zoom->actions().at(0)->trigger();
    EXPECT_EQ(editorPoints(), start + 2);
    zoom->actions().at(1)->trigger();
    EXPECT_EQ(editorPoints(), start + 1);
    zoom->actions().at(2)->trigger();
    EXPECT_EQ(editorPoints(), start);
    EXPECT_EQ(listPoints(), start);
}

// Zoom changes how the text wraps, never the text; F4 then accepts the
// lines as they are displayed at the new size.
TEST_F(ViewOptionsTest, AfterAZoomF4AcceptsTheLinesAsDisplayed)
{
    // One paragraph without line ends, so each break counted below comes from wrapping.
    std::string paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += "word" + std::to_string(i) + " ";
    type(QString::fromStdString(paragraph));
    // textLines() gives the text without regard to wrapping, while lines() further down gives one
    // entry for each displayed line.
    const std::vector<std::string> text = editor()->textLines();
    const int before = displayedLineCount();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(editor(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(editor()->textLines(), text);
    const int after = displayedLineCount();
    EXPECT_GT(after, before);
    QTest::keyClick(editor(), Qt::Key_F4);
    const std::vector<std::string> &accepted = document().sections().at(0).Lines;
    // Accepting turns the wraps into real line breaks: one paragraph becomes as many lines as were
    // displayed.
    EXPECT_EQ(int(accepted.size()), after);
    EXPECT_EQ(accepted, editor()->lines());
}

// The editor learns where the paragraphs outside its window break while it
// is idle; a new font sends it learning again.
TEST_F(ViewOptionsTest, AZoomedBigTextLearnsItsDisplayedLinesAgain)
{
    editor()->setWindowLimits({50, 1 << 20});
    std::vector<std::string> paragraphs;
    for (int i = 0; i < 400; ++i)
        paragraphs.push_back("paragraph " + std::to_string(i) + " with a few words that wrap at a larger size");
    editor()->appendLines(paragraphs);
    // The wait runs the event loop, which the idle learning needs. It must succeed before the
    // zoom, or the check for false after it would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor()->knowsDisplayedLines(); }, 5000));
    QTest::keyClick(editor(), Qt::Key_Plus, Qt::ControlModifier);
    // Checked before the event loop runs again, so the idle learning cannot have caught up in
    // between.
    EXPECT_FALSE(editor()->knowsDisplayedLines());
    EXPECT_TRUE(QTest::qWaitFor([this] { return editor()->knowsDisplayedLines(); }, 5000));
}

TEST_F(ViewOptionsTest, AFontChosenInTheDialogAppliesUnderTheZoomAndIsKept)
{
    QTest::keyClick(editor(), Qt::Key_Plus, Qt::ControlModifier);
    const QString listFamily = list()->font().family();
    prompts.fontAnswers = {std::string(monospaced), std::nullopt};
    menuEntry(QStringLiteral("Font…"))->trigger();
    EXPECT_EQ(editor()->font().family(), QStringLiteral("DejaVu Sans Mono"));
    // The chosen 14 points plus the one step of zoom set before.
    EXPECT_EQ(editorPoints(), 15);
    EXPECT_EQ(list()->font().family(), listFamily);
    // What is stored is the chosen font at 14 points, not the zoomed 15; the zoom has its own key,
    // so the next run does not add it twice.
    EXPECT_EQ(IniFile(iniPath()).read("Editor", "Font"), monospaced);
    // Cancelled, the dialog changes nothing; it starts at the chosen font.
    menuEntry(QStringLiteral("Font…"))->trigger();
    EXPECT_EQ(prompts.fontInitials, (std::vector<std::string>{"", monospaced}));
    EXPECT_EQ(editor()->font().family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(FontDialog, StartsAtTheFixedWidthFontUntilOneIsChosen)
{
    const std::unique_ptr<QFontDialog> fresh = makeFontDialog(QString(), nullptr);
    EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Font"));
    EXPECT_TRUE(QFontDatabase::isFixedPitch(fresh->currentFont().family()));
    QFont chosen;
    ASSERT_TRUE(chosen.fromString(QString::fromLatin1(monospaced)));
    const std::unique_ptr<QFontDialog> again = makeFontDialog(QString::fromLatin1(monospaced), nullptr);
    EXPECT_EQ(again->currentFont().family(), chosen.family());
    EXPECT_EQ(again->currentFont().pointSize(), 14);
    EXPECT_EQ(again->currentFont().style(), QFont::StyleNormal);
    EXPECT_EQ(again->currentFont().weight(), QFont::Normal);
}

TEST_F(ViewOptionsTest, TheNextWindowShowsWhatTheSettingsFileKept)
{
    // The fixture's window has to go first: one destroyed without a close writes its placement,
    // which would change the bytes set up below.
    window.reset();
    // The placement's section is the window's; its bytes stay as they are.
    const std::string placement = "[TfrmMain]\r\nNormPos=209,107,905,587\r\n";
    writeBytes(iniPath(), placement);
    openWindow();
    const qreal start = editorPoints();
    EXPECT_TRUE(statusLine()->isHidden());
    QTest::keyClick(editor(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Plus, Qt::ControlModifier);
    menuEntry(QStringLiteral("Status line"))->trigger();
    // The window is still open, so the settings were written as they changed, behind the placement
    // section and without touching it.
    EXPECT_EQ(readBytes(iniPath()).substr(0, placement.size()), placement);
    // Zoom holds the number of steps, not a size in points, and Font stays empty until one is
    // chosen.
    EXPECT_EQ(readBytes(iniPath()).substr(placement.size()), "[Editor]\r\nFont=\r\nZoom=2\r\nStatusLine=1\r\n");

    openWindow();
    EXPECT_EQ(editorPoints(), start + 2);
    EXPECT_EQ(listPoints(), start + 2);
    EXPECT_FALSE(statusLine()->isHidden());
    EXPECT_TRUE(menuEntry(QStringLiteral("Status line"))->isChecked());
    menuEntry(QStringLiteral("Status line"))->trigger();
    EXPECT_TRUE(statusLine()->isHidden());
    EXPECT_EQ(IniFile(iniPath()).read("Editor", "StatusLine"), "0");
}

TEST_F(ViewOptionsTest, TheStatusLineIsHiddenAtFirstAndTakesNoRoom)
{
    const QRect editorAlone = editor()->geometry();
    EXPECT_TRUE(statusLine()->isHidden());
    EXPECT_FALSE(menuEntry(QStringLiteral("Status line"))->isChecked());
    menuEntry(QStringLiteral("Status line"))->trigger();
    EXPECT_TRUE(statusLine()->isVisible());
    // The layout makes room for the line when pending events are handled; before that the editor
    // may keep its old height.
    QApplication::processEvents();
    EXPECT_LT(editor()->geometry().height(), editorAlone.height());
}

struct CountsCase {
    const char *name;
    std::vector<std::string> lines;
    const char *counts; // of the section and of the note, both as loaded
};

// In words_with_punctuation the "--" is no word, which leaves 5, while all 32 characters count,
// spaces and marks included. In several_lines the lines give 7 + 0 + 5 = 12 characters: line ends
// are not counted. In invalid_utf8_bytes each byte that is not valid UTF-8 counts as one
// character, 6 in all.
const CountsCase countsCases[] = {
    {"empty", {}, "Section: 0 words, 0 characters    Note: 0 words, 0 characters"},
    {"words_with_punctuation", {"Hello, world! -- it's 5 o'clock."},
     "Section: 5 words, 32 characters    Note: 5 words, 32 characters"},
    {"chinese_and_japanese", {"\xE4\xB8\xAD\xE6\x96\x87 abc \xE3\x81\x82"},
     "Section: 4 words, 8 characters    Note: 4 words, 8 characters"},
    {"several_lines", {"one two", "", "three"}, "Section: 3 words, 12 characters    Note: 3 words, 12 characters"},
    {"invalid_utf8_bytes", {"caf\xE9 \xFF"}, "Section: 2 words, 6 characters    Note: 2 words, 6 characters"},
};

class StatusCounts : public ViewOptionsTest, public testing::WithParamInterface<CountsCase> {};

TEST_P(StatusCounts, TellTheSectionsAndTheNotesWordsAndCharacters)
{
    const CountsCase &c = GetParam();
    // The note has a single section, titled A and ended by the "% ====" line, so section and note
    // must have the same counts.
    std::string note = "A\r\n";
    for (const std::string &line : c.lines)
        note += line + "\r\n";
    note += "% ====\r\n";
    const std::string path = m_settings.filePath(QStringLiteral("note.qlet")).toStdString();
    writeBytes(path, note);
    menuEntry(QStringLiteral("Status line"))->trigger();
    document().openDocument(path);
    // Only the end is compared, since the line and column of the caret come before the counts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return statusLine()->text().endsWith(QString::fromLatin1(c.counts)); }, 2000))
        << statusLine()->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, StatusCounts, testing::ValuesIn(countsCases), RowName());

TEST_F(ViewOptionsTest, TheStatusLineFollowsTypingTheCaretAndAccepting)
{
    menuEntry(QStringLiteral("Status line"))->trigger();
    type(QStringLiteral("one two\nthree"));
    // Compares the whole text, caret position included, and lets events run for up to two seconds
    // until it matches.
    const auto shows = [this](const char *text) {
        return QTest::qWaitFor([&] { return statusLine()->text() == QString::fromLatin1(text); }, 2000);
    };
    // Columns count from 1: after the five letters of "three" the caret is in column 6. The 12
    // characters are 7 + 5 without the line break. The note has none of it yet, as nothing was
    // accepted.
    EXPECT_TRUE(shows("Line 2, Column 6    Section: 3 words, 12 characters    Note: 0 words, 0 characters"))
        << statusLine()->text().toStdString();
    QTest::keyClick(editor(), Qt::Key_Up);
    QTest::keyClick(editor(), Qt::Key_Home);
    EXPECT_TRUE(shows("Line 1, Column 1    Section: 3 words, 12 characters    Note: 0 words, 0 characters"))
        << statusLine()->text().toStdString();
    QTest::keyClick(editor(), Qt::Key_F4);
    EXPECT_TRUE(shows("Line 1, Column 1    Section: 3 words, 12 characters    Note: 3 words, 12 characters"))
        << statusLine()->text().toStdString();
    // Deletes the "o" of "one": "ne" is still a word, and the note keeps its 12 characters until
    // the next accept.
    QTest::keyClick(editor(), Qt::Key_Delete);
    EXPECT_TRUE(shows("Line 1, Column 1    Section: 3 words, 11 characters    Note: 3 words, 12 characters"))
        << statusLine()->text().toStdString();
}

TEST_F(ViewOptionsTest, TheNotesCountsFollowAReplaceInPlaceAndItsUndo)
{
    const std::string note = m_settings.filePath(QStringLiteral("note.qlet")).toStdString();
    writeBytes(note, writeNote({{"A", {"one two"}}, {"B", {"three"}}}));
    document().openDocument(note);
    menuEntry(QStringLiteral("Status line"))->trigger();
    const auto noteShows = [this](const char *counts) {
        return QTest::qWaitFor([&] { return statusLine()->text().endsWith(QString::fromLatin1(counts)); }, 2000);
    };
    ASSERT_TRUE(noteShows("Note: 3 words, 12 characters")) << statusLine()->text().toStdString();
    // The replacement has 3 words and 13 characters: with the 2 words and 7 characters of "one
    // two" that makes 5 and 20. No F4 is needed, as replaceAll() changes the note itself.
    document().replaceAll(TextSearcher("three", {}), "four five six");
    EXPECT_TRUE(noteShows("Note: 5 words, 20 characters")) << statusLine()->text().toStdString();
    document().undo();
    EXPECT_TRUE(noteShows("Note: 3 words, 12 characters")) << statusLine()->text().toStdString();
}

} // namespace
} // namespace quillary
