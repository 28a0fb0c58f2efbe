// SPDX-License-Identifier: GPL-3.0-or-later
// The note's undo keys in the section list, moving sections with Alt+Up and
// Alt+Down from the list or the editor, and dragging an item within the list.
#include "../support/tablerows.h"
#include "windowfixture.h"

#include "document/notefileio.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// What the user sees of the note: the list, its selection and the saved mark.
struct Seen {
    Names names;
    int selected;
    bool saved;

    // EXPECT_EQ needs this to compare two states in one go, so a row fails if the order, the
    // selection or the saved mark differs.
    bool operator==(const Seen &other) const
    {
        return names == other.names && selected == other.selected && saved == other.saved;
    }
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Seen. A failure
// then reads like "A C B @2 unsaved" instead of raw bytes.
void PrintTo(const Seen &seen, std::ostream *out)
{
    for (const std::string &name : seen.names)
        *out << name << ' ';
    *out << '@' << seen.selected << (seen.saved ? " saved" : " unsaved");
}

// A window with note.qlet open: A [a1], B [b1] and C [], A loaded, B selected.
class Reorder : public WindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs without its directory.
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
        saveNoteFile(m_file, {{"A", {"a1"}}, {"B", {"b1"}}, {"C", {}}});
        openWindow(m_file);
        // Rows count from 0, so this selects B while the editor still holds A. The tests rely on
        // that gap: a move acts on the selected section and must leave the editor's text alone.
        clickItem(1);
    }

    std::string file() const { return m_file; }

    // Takes the names from the document and checks that the list shows the same ones, so each
    // comparison of a Seen also checks that list and note agree.
    Seen seen() const
    {
        Names names;
        for (const TSection &section : document().sections())
            names.push_back(section.Name);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(listNames(), names) << "the list no longer shows the sections";
        return {names, list()->selectedIndex(), document().isSaved()};
    }

private:
    QTemporaryDir m_dir;
    std::string m_file;
};

enum class Control { Editor, List };

struct KeyPress {
    Control control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

struct KeyCase {
    const char *name;
    // Pressed in this order, each on its own control, so one row can move from the editor and undo
    // from the list.
    std::vector<KeyPress> keys;
    Names names;
    int selected;
    // True also after a move that was undone: stepping back to the order in the file clears the
    // unsaved mark.
    bool saved;
    // The section the caption names: arrow keys alone move the selection without a refresh.
    const char *captioned = "B";
};

const Qt::KeyboardModifiers alt = Qt::AltModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// Every row starts from A, B, C with B selected at 1 and the note saved. In
// alt_down_past_the_end_stops the first press takes B from 1 to 2 and the second finds no place
// below, so the result equals that of a single press.
const KeyCase keyCases[] = {
    {"alt_up_in_the_list", {{Control::List, Qt::Key_Up, alt}}, {"B", "A", "C"}, 0, false},
    {"alt_down_in_the_list", {{Control::List, Qt::Key_Down, alt}}, {"A", "C", "B"}, 2, false},
    {"alt_up_in_the_editor", {{Control::Editor, Qt::Key_Up, alt}}, {"B", "A", "C"}, 0, false},
    {"alt_down_in_the_editor", {{Control::Editor, Qt::Key_Down, alt}}, {"A", "C", "B"}, 2, false},
    {"alt_down_past_the_end_stops", {{Control::List, Qt::Key_Down, alt}, {Control::List, Qt::Key_Down, alt}},
     {"A", "C", "B"}, 2, false},
    {"alt_up_past_the_top_stops", {{Control::Editor, Qt::Key_Up, alt}, {Control::Editor, Qt::Key_Up, alt}},
     {"B", "A", "C"}, 0, false},
    {"up_without_alt_only_selects", {{Control::List, Qt::Key_Up, {}}}, {"A", "B", "C"}, 0, true, "A"},
    {"down_without_alt_only_selects", {{Control::List, Qt::Key_Down, {}}}, {"A", "B", "C"}, 2, true, "A"},
    {"ctrl_z_in_the_list_undoes_a_move", {{Control::Editor, Qt::Key_Down, alt}, {Control::List, Qt::Key_Z, ctrl}},
     {"A", "B", "C"}, 1, true},
    {"ctrl_shift_z_in_the_list_redoes",
     {{Control::List, Qt::Key_Down, alt}, {Control::List, Qt::Key_Z, ctrl}, {Control::List, Qt::Key_Z, ctrlShift}},
     {"A", "C", "B"}, 2, false},
    {"ctrl_y_in_the_list_redoes",
     {{Control::List, Qt::Key_Down, alt}, {Control::List, Qt::Key_Z, ctrl}, {Control::List, Qt::Key_Y, ctrl}},
     {"A", "C", "B"}, 2, false},
    {"ctrl_z_in_the_editor_leaves_the_note", {{Control::List, Qt::Key_Down, alt}, {Control::Editor, Qt::Key_Z, ctrl}},
     {"A", "C", "B"}, 2, false},
    {"ctrl_y_in_the_editor_leaves_the_note",
     {{Control::List, Qt::Key_Down, alt}, {Control::List, Qt::Key_Z, ctrl}, {Control::Editor, Qt::Key_Y, ctrl}},
     {"A", "B", "C"}, 1, true},
};

class NoteKeys : public Reorder, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(NoteKeys, ChangeTheNoteOnlyAsTheirTableSays)
{
    const KeyCase &row = GetParam();
    // Text and caret are taken before the first key, since the check below is that no key in the
    // table disturbs them, not even an undo or redo pressed in the editor.
    const QString text = editorText();
    const int caret = editor()->textCursor().position();
    for (const KeyPress &press : row.keys) {
        // The cast gives both branches a common type; pointers to two different widget classes
        // would not combine in the conditional.
        QWidget *target = press.control == Control::Editor ? static_cast<QWidget *>(editor()) : list();
        target->setFocus();
        QTest::keyClick(target, press.key, press.modifiers);
    }
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(seen(), (Seen{row.names, row.selected, row.saved}));
    // The editor holds the section loaded before, and nothing else happened to it.
    EXPECT_EQ(editorText(), text);
    EXPECT_EQ(editor()->textCursor().position(), caret);
    EXPECT_TRUE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary - " + file() + " [" + row.captioned + "]" + (row.saved ? "" : " *"));
}

INSTANTIATE_TEST_SUITE_P(Table, NoteKeys, testing::ValuesIn(keyCases), RowName());

TEST_F(Reorder, CtrlZInTheEditorUndoesTypingAndLeavesTheNote)
{
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down, Qt::AltModifier);
    // Typing comes after the move, so two things could be undone. Ctrl+Z in the editor must take
    // back only the typing: the text returns to "a1" and the order stays A, C, B.
    type("typed");
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), "a1\n");
    EXPECT_EQ(seen(), (Seen{{"A", "C", "B"}, 2, false}));
}

TEST_F(Reorder, MovingKeepsUnacceptedTextAndItsMark)
{
    type("typed");
    QTest::keyClick(editor(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editorText(), "a1\ntyped");
    EXPECT_FALSE(document().isAccepted());
    // The star marks the unsaved move and the dots the text not yet accepted; both must show
    // together.
    EXPECT_EQ(caption(), "Quillary - " + file() + " [B] * ...");
    QTest::keyClick(editor(), Qt::Key_F2);
    // The file gets the new order, but A still has only "a1": saving does not accept the typed
    // text, which stays pending in the editor.
    EXPECT_EQ(readNoteFile(file()), (SectionList{{"B", {"b1"}}, {"A", {"a1"}}, {"C", {}}}));
    EXPECT_FALSE(document().isAccepted());
}

TEST_F(Reorder, DeletingAnotherSectionAndUndoingItLeaveTheEditorAlone)
{
    // The answer is queued before the click, because deleting asks for confirmation while the
    // click is being handled.
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    EXPECT_EQ(editorText(), "a1\n");
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(seen(), (Seen{{"A", "B", "C"}, 1, true}));
    EXPECT_EQ(editorText(), "a1\n");
    EXPECT_EQ(caption(), "Quillary - " + file() + " [B]");
}

// Dragging the selected item and dropping it.

void dropData(SectionListBox *list, QMimeData *data, QPoint at)
{
    // Takes ownership, since drag events only point at their data. Callers must pass a heap object
    // and not touch it after the call.
    const std::unique_ptr<QMimeData> owned(data);
    // Enter, move and drop are sent in the order of a real drag, and to the viewport, which is
    // where an item view receives its drag events.
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
}

// Drags item `from` into the list and drops it at `at`, with what the list
// itself puts into a drag of that item. (Qt's offscreen platform runs no
// drag of its own, so the events come as a drag would deliver them.)
void dropItem(SectionListBox *list, int from, QPoint at)
{
    dropData(list, list->model()->mimeData({list->model()->index(from, 0)}), at);
}

enum class Where { UpperHalf, LowerHalf };

struct DropCase {
    const char *name;
    int from;
    int onto; // the item under the drop, -1 for the empty space below the items
    // Not looked at when `onto` is -1.
    Where where;
    Names names;
    int selected;
    bool saved;
};

// The half chooses the gap the item goes into. Dropping A (0) on the lower half of C means the gap
// after 2; with A taken out, it lands at 2. The upper half means the gap before C, so A lands at
// 1. For B, the gaps on either side of it both leave it at 1, so the note stays saved.
const DropCase dropCases[] = {
    {"first_onto_the_lower_half_of_the_last", 0, 2, Where::LowerHalf, {"B", "C", "A"}, 2, false},
    {"first_below_the_items", 0, -1, Where::UpperHalf, {"B", "C", "A"}, 2, false},
    {"first_onto_the_upper_half_of_the_last", 0, 2, Where::UpperHalf, {"B", "A", "C"}, 1, false},
    {"last_onto_the_upper_half_of_the_first", 2, 0, Where::UpperHalf, {"C", "A", "B"}, 0, false},
    {"last_onto_the_lower_half_of_the_first", 2, 0, Where::LowerHalf, {"A", "C", "B"}, 1, false},
    {"middle_onto_itself_does_nothing", 1, 1, Where::LowerHalf, {"A", "B", "C"}, 1, true},
    {"middle_just_below_itself_does_nothing", 1, 2, Where::UpperHalf, {"A", "B", "C"}, 1, true},
    {"middle_just_above_itself_does_nothing", 1, 0, Where::LowerHalf, {"A", "B", "C"}, 1, true},
};

class Dropping : public Reorder, public testing::WithParamInterface<DropCase>
{
protected:
    // Gives viewport coordinates, as visualItemRect does, which is what the events sent to the
    // viewport need.
    QPoint dropPoint(int onto, Where where) const
    {
        if (onto == -1) {
            const QRect last = list()->visualItemRect(list()->item(list()->count() - 1));
            return {last.center().x(), last.bottom() + 20};
        }
        const QRect item = list()->visualItemRect(list()->item(onto));
        // Two pixels inside the edge keeps the point within the item and well away from its
        // middle, where the halves meet.
        return {item.center().x(), where == Where::UpperHalf ? item.top() + 2 : item.bottom() - 2};
    }
};

TEST_P(Dropping, MovesTheSectionThroughTheNote)
{
    const DropCase &row = GetParam();
    // The point for an empty-space drop lies 20 pixels below the last item, so the viewport has to
    // reach further than the items.
    ASSERT_GT(list()->viewport()->height(), 60) << "no space below the items";
    clickItem(row.from);
    // Read after the click, so that only the drop itself can make the later comparison fail.
    const QString text = editorText();
    dropItem(list(), row.from, dropPoint(row.onto, row.where));
    EXPECT_EQ(seen(), (Seen{row.names, row.selected, row.saved}));
    EXPECT_EQ(editorText(), text);
    EXPECT_TRUE(document().isAccepted());
    // One step back undoes the drop, if it moved anything.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    // After a real move the undo selects the item where it started, at `from`. When nothing moved
    // there is no step to undo, so the selection stays as the row gives it and the note remains
    // saved.
    EXPECT_EQ(seen(), (Seen{{"A", "B", "C"}, row.saved ? row.selected : row.from, true}));
}

INSTANTIATE_TEST_SUITE_P(Table, Dropping, testing::ValuesIn(dropCases), RowName());

TEST_F(Reorder, DropsFromOutsideTheListAreRefused)
{
    clickItem(0);
    SectionListBox otherList;
    otherList.addName("X");
    const QRect last = list()->visualItemRect(list()->item(2));
    // The lower half of the last item with A selected: the same drop from within the list gives B,
    // C, A, so an unchanged order shows that the drop was refused.
    const QPoint at(last.center().x(), last.bottom() - 2);
    auto *text = new QMimeData;
    text->setText(QStringLiteral("dropped"));
    // Two payloads: plain text, and an item dragged from another list of the same class, which
    // must be refused as well.
    for (QMimeData *data : {text, otherList.model()->mimeData({otherList.model()->index(0, 0)})}) {
        // Read before the drop, because dropData deletes the data.
        const std::string formats = data->formats().join(QLatin1Char(' ')).toStdString();
        dropData(list(), data, at);
        EXPECT_EQ(seen(), (Seen{{"A", "B", "C"}, 0, true})) << formats;
        EXPECT_EQ(list()->count(), 3);
    }
}

} // namespace
} // namespace quillary
