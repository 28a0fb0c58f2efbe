// SPDX-License-Identifier: GPL-3.0-or-later
// How the window is put together, and the real boxes the prompts show.
#include "window/dialogprompts.h"
#include "window/panesplitter.h"
#include "windowfixture.h"
#include "../support/tablerows.h"

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolTip>

namespace quillary {
namespace {

using Layout = WindowTest;

// Finds the buttons and separators by object name, so the names in the table must match the
// widgets letter for letter, "btnNewRecrord" included. A missing item ends the test at once,
// because the lines after the lookup use the pointer.
TEST_F(Layout, ToolbarButtonsInOrderWithTheirHints)
{
    struct Expected {
        const char *name;
        const char *hint; // empty for a separator
    };
    const Expected expected[] = {
        {"btnNew", "New quillet"},
        {"btnOpen", "Open quillet"},
        {"btnSave", "Save active quillet"},
        {"btnSaveAs", "Save active quillet as..."},
        {"ToolButton1", ""},
        {"btnSaveSection", "Accept active section"},
        {"btnNewRecrord", "Create new section"},
        {"btnRename", "Rename active section"},
        {"btnDelRecord", "Delete active section"},
        {"ToolButton2", ""},
        {"btnDateTime", "Insert current date/time"},
        {"btnMenu", "Menu"},
    };
    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->height(), 29);
    EXPECT_EQ(toolBar->width(), window->width());
    // Holds the first pixel past the previous item. Starting below zero lets the first item sit at
    // x = 0. After a button at 0 that is 23 wide it becomes 23, so the next item may start at 23
    // but not at 22, which would overlap.
    int previousRight = -1;
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        auto *item = toolBar->findChild<QWidget *>(QLatin1String(e.name));
        ASSERT_NE(item, nullptr);
        EXPECT_GT(item->x(), previousRight - 1); // left to right in this order
        previousRight = item->x() + item->width();
        // Separators must leave the loop here: they are checked for width alone, and the cast to
        // QToolButton below would end the test for an item that is not one.
        if (*e.hint == '\0') {
            EXPECT_EQ(item->width(), 8);
            continue;
        }
        auto *tool = qobject_cast<QToolButton *>(item);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->toolTip().toStdString(), e.hint);
        EXPECT_TRUE(tool->autoRaise());
        EXPECT_EQ(tool->size(), QSize(23, 22));
        // An icon without an image gives a null pixmap, so this tells a missing picture from a
        // drawn one.
        EXPECT_FALSE(tool->icon().pixmap(16, 16).isNull());
        // A button that takes no focus leaves the caret where it was when it is clicked, so typing
        // can go on.
        EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(Layout, EveryControlHasANameForScreenReaders)
{
    // The ten toolbar buttons again, without the two separators, plus the list and the text field.
    // The accessible name of a button is the same text as its hint, so a change to one hint has to
    // be made in both tables.
    const std::pair<const char *, const char *> expected[] = {
        {"btnNew", "New quillet"},
        {"btnOpen", "Open quillet"},
        {"btnSave", "Save active quillet"},
        {"btnSaveAs", "Save active quillet as..."},
        {"btnSaveSection", "Accept active section"},
        {"btnNewRecrord", "Create new section"},
        {"btnRename", "Rename active section"},
        {"btnDelRecord", "Delete active section"},
        {"btnDateTime", "Insert current date/time"},
        {"btnMenu", "Menu"},
        {"lstSections", "Sections"},
        {"txtMain", "Section text"},
    };
    for (const auto &[name, accessibleName] : expected) {
        auto *control = window->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->accessibleName().toStdString(), accessibleName) << name;
    }
}

TEST_F(Layout, ANameCutOffAtTheListsEdgeShowsWholeInATooltip)
{
    // Sixty wide letters cannot fit in a list 121 pixels wide, so this name is sure to be cut off.
    const std::string longName(60, 'w');
    // The answer is queued before the click, because renaming asks for the name while the click is
    // being handled.
    prompts.textAnswers.push_back(longName);
    click("btnRename");
    click("btnNewRecrord"); // a second item, with a short name
    // Row 1, the short name, goes first. The tooltip is shared by the whole application, so one
    // left up by the long name could still be visible when the short row is checked.
    for (const auto &[row, expected] : {std::pair<int, std::string>{1, std::string()}, {0, longName}}) {
        // The item's rectangle is in viewport coordinates, which is why the event goes to the
        // viewport and not to the list. The event also carries the same point in screen
        // coordinates.
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, list()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list()->viewport(), &help);
        // The text counts only while a tooltip is visible. A hidden one is taken as the empty
        // string, which is what the short row expects.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(), expected) << row;
    }
}

// The numbers depend on one another: the list takes 121 pixels, the splitter the next 5, so the
// editor starts at 126 and has 688 - 126 = 562 pixels up to the window's edge. Its top is at 29,
// the height of the toolbar.
TEST_F(Layout, DesignedPlaceAndPanes)
{
    EXPECT_EQ(window->pos(), QPoint(209, 107));
    EXPECT_EQ(window->size(), QSize(688, 453));
    EXPECT_EQ(list()->width(), 121);
    auto *splitter = window->findChild<PaneSplitter *>(QStringLiteral("Splitter1"));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->width(), 5);
    EXPECT_EQ(splitter->x(), 121);
    EXPECT_EQ(editor()->x(), 126);
    EXPECT_EQ(editor()->x() + editor()->width(), window->width());
    EXPECT_EQ(editor()->y(), 29);
    EXPECT_EQ(editor()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window->font().family().toStdString(), "MS Sans Serif");
    EXPECT_EQ(window->font().pointSize(), 8);
    EXPECT_FALSE(window->windowIcon().pixmap(128, 128).isNull());
    EXPECT_FALSE(window->windowIcon().pixmap(16, 16).isNull());

    window->resize(900, 500); // the list keeps its width, the editor takes the change
    // Lets the resize reach the panes before they are measured. With the list still at 121, the
    // editor grows from 562 to 774 pixels.
    QApplication::processEvents();
    EXPECT_EQ(list()->width(), 121);
    EXPECT_EQ(editor()->x() + editor()->width(), 900);
}

// Tab has to move the focus and must not be typed as a character, hence the check that the editor
// is still empty. The test starts from the editor having the focus without a click.
TEST_F(Layout, TabMovesFromEditorToList)
{
    ASSERT_EQ(QApplication::focusWidget(), editor());
    QTest::keyClick(editor(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_EQ(editorText(), "");
}

struct DragCase {
    const char *name;
    int dropX; // where the mouse lets go, in window coordinates
    int expectedWidth;
};

class SplitterDrag : public WindowTest, public testing::WithParamInterface<DragCase> {};

// Presses on the splitter, moves and lets go, checking the list's width both before and after the
// release.
TEST_P(SplitterDrag, SetsTheListWidthOnRelease)
{
    auto *splitter = window->findChild<PaneSplitter *>(QStringLiteral("Splitter1"));
    const QPoint grab(2, 50);
    QTest::mousePress(splitter, Qt::LeftButton, {}, grab);
    // The 2 is the grab point's distance from the splitter's left edge, added again so that this
    // edge, not the mouse, lands on dropX. For dropX 200 the mouse is at 202 in the window and at
    // 202 - 121 = 81 in the splitter. The 29 skips the toolbar. The point is worked out once and
    // also serves the release, as the splitter has not moved by then.
    const QPoint drop = splitter->mapFrom(window.get(), QPoint(GetParam().dropX + 2, 50 + 29));
    QTest::mouseMove(splitter, drop);
    EXPECT_EQ(list()->width(), 121); // nothing moves until the button is released
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, drop);
    QApplication::processEvents();
    EXPECT_EQ(list()->width(), GetParam().expectedWidth);
}

// The list must be wider than 30 pixels or it closes to 0: 31 stays 31, while 30 and -40 both give
// 0. On the other side the editor keeps 30 pixels, so a drop at 2000 is held to 688 - 5 - 30 =
// 653.
INSTANTIATE_TEST_SUITE_P(Table, SplitterDrag, testing::Values(
    DragCase{"wider", 200, 200},
    DragCase{"just_above_the_minimum", 31, 31},
    DragCase{"at_the_minimum_collapses", 30, 0},
    DragCase{"past_the_left_edge_collapses", -40, 0},
    DragCase{"editor_keeps_30_pixels", 2000, 688 - 5 - 30}),
    quillary::RowName());

// The release is still sent after Esc, since the user's button is down until then, and it must no
// longer count. Taken as a drop it would have moved the splitter by 150 - 2 = 148 pixels, to 269.
TEST_F(Layout, EscCancelsASplitterDrag)
{
    auto *splitter = window->findChild<PaneSplitter *>(QStringLiteral("Splitter1"));
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 50));
    QTest::mouseMove(splitter, QPoint(150, 50));
    QTest::keyClick(splitter, Qt::Key_Escape);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(list()->width(), 121);
}

TEST(Boxes, DeleteQuestionIsYesNoWithoutIcon)
{
    // The box is built but not run, so its properties can be read without anyone answering it.
    const auto box = makeYesNoBox("Are you sure?", "Quillex", nullptr);
    EXPECT_EQ(box->text(), "Are you sure?");
    EXPECT_EQ(box->windowTitle(), "Quillex");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // With Yes as the default button, Enter answers the question with Yes.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
}

TEST(Boxes, CloseQuestionIsYesNoCancelWithQuestionIcon)
{
    const auto box = makeYesNoCancelBox("Save?", "Quillex", nullptr);
    EXPECT_EQ(box->text(), "Save?");
    EXPECT_EQ(box->windowTitle(), "Quillex");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    // Esc has to mean Cancel here and not No, because the box offers both and they are different
    // answers.
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
}

TEST(Boxes, ErrorBoxHasErrorIconAndOk)
{
    const auto box = makeErrorBox("File not found.", "Quillary - ", nullptr);
    EXPECT_EQ(box->text(), "File not found.");
    // The title is taken as given, with the dash and blank at its end.
    EXPECT_EQ(box->windowTitle(), "Quillary - ");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
}

TEST(Boxes, TextPromptIsFilledAndAllSelected)
{
    const auto prompt = makeTextPrompt("Quillex", "Enter new name for active section", "old name", nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Quillex");
    ASSERT_NE(prompt->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(prompt->findChild<QLabel *>()->text(), "Enter new name for active section");
    auto *field = prompt->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "old name");
    // With the whole name selected, the first key typed replaces it.
    EXPECT_EQ(field->selectedText(), "old name");
    EXPECT_EQ(field->maxLength(), 255);
}

TEST(Boxes, TextPromptKeepsTheFirstLineOfPastedText)
{
    const auto prompt = makeTextPrompt("Quillex", "Enter new name for active section", "old", nullptr);
    auto *field = prompt->findChild<QLineEdit *>();
    QApplication::clipboard()->setText(QStringLiteral("first line\nsecond line"));
    // The paste replaces "old", which is selected from the start, so nothing of it is left in the
    // result. QLineEdit by itself does not drop what follows a line break, so the prompt has to
    // cut the text there.
    field->paste();
    EXPECT_EQ(field->text(), "first line");
}

TEST(Boxes, TextPromptShowsALongNameWhole)
{
    // The name is longer than the 255 characters the field normally allows. QLineEdit cuts its
    // text to its maximum length, so under that limit the last 45 characters would be lost before
    // the user had changed anything.
    const QString longName(300, QLatin1Char('n'));
    const auto prompt = makeTextPrompt("Quillex", "Enter new name for active section", longName, nullptr);
    EXPECT_EQ(prompt->findChild<QLineEdit *>()->text(), longName);
}

} // namespace
} // namespace quillary
