// SPDX-License-Identifier: GPL-3.0-or-later
// Which section the editor holds shows in the list in bold, following loads
// and not single clicks; with no section selected the empty editor says how
// to fill it.
#include "windowfixture.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// Base of both table tests below. The table rows are plain functions outside the class and cannot
// capture anything, so they do all their work through the reference they are given. That is why
// the inherited helpers are made public here.
class LoadedSectionView : public WindowTest
{
public:
    // For the table rows, which act as the user would.
    using WindowTest::click;
    using WindowTest::clickItem;
    using WindowTest::document;
    using WindowTest::list;
    using WindowTest::prompts;
    using WindowTest::type;

    // Writes the bytes as they are, line ends included, and returns the path. The file lives in
    // the fixture's temporary folder and is removed with it.
    std::string note(const std::string &name, const std::string &bytes)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        writeBytes(path, bytes);
        return path;
    }

    void doubleClickItem(int row)
    {
        // Item rectangles are in viewport coordinates, so the mouse events go to the viewport.
        const QRect rect = list()->visualItemRect(list()->item(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void deleteSelected()
    {
        // The answer has to be queued before the click, which asks the question. What gets deleted
        // is the selected section, which need not be the loaded one.
        prompts.yesNoAnswers.push_back(true);
        click("btnDelRecord");
    }

    // Three sections "12:00:00 ...", "...01", "...02"; the last one loaded.
    void threeSections()
    {
        // A new note already has one section, so two clicks make three.
        click("btnNewRecrord");
        click("btnNewRecrord");
    }

    // The rows shown in bold.
    std::vector<int> boldRows() const
    {
        // Collects the bold rows rather than stopping at the first, so a mark left behind on an
        // old row makes the comparison fail.
        std::vector<int> rows;
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->item(row)->font().bold())
                rows.push_back(row);
        }
        return rows;
    }

protected:
    QTemporaryDir m_dir;
};

// One row of the marker table: act brings the window into a state, and bold lists the rows that
// must then be bold. An empty list means that no section is loaded.
struct MarkerCase {
    const char *name;
    void (*act)(LoadedSectionView &);
    std::vector<int> bold;
};

// The cases keep selecting and loading apart. A click selects and leaves the mark alone, while a
// double click, Enter or accepting with F4 moves it. The deleting cases show that the mark follows
// its section and not its row number: with row 2 loaded, deleting row 0 leaves the mark on row 1.
const MarkerCase markerCases[] = {
    {"a_new_note_marks_its_section", [](LoadedSectionView &) {}, {0}},
    {"a_new_section_takes_the_mark", [](LoadedSectionView &t) { t.threeSections(); }, {2}},
    {"a_single_click_leaves_the_mark",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.clickItem(0);
     },
     {2}},
    {"a_double_click_moves_the_mark",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.doubleClickItem(0);
     },
     {0}},
    {"enter_in_the_list_moves_the_mark",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.clickItem(1);
         QTest::keyClick(t.list(), Qt::Key_Return);
     },
     {1}},
    {"accepting_into_another_section_moves_the_mark_there",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.clickItem(0);
         // Row 0 is only selected at this point and the editor still holds row 2. Accepting puts
         // the text into row 0, so from then on that is the section the editor holds.
         QTest::keyClick(t.list(), Qt::Key_F4);
     },
     {0}},
    {"opening_marks_the_first_section",
     [](LoadedSectionView &t) {
         t.threeSections();
         // Before this, row 2 was marked. The opened note has two sections, so a mark kept by row
         // number would point past the end of the list.
         t.document().openDocument(t.note("two.qlet", "A\r\n% ====\r\nB\r\n% ====\r\n"));
     },
     {0}},
    {"opening_an_empty_note_marks_none",
     [](LoadedSectionView &t) { t.document().openDocument(t.note("empty.qlet", "")); }, {}},
    {"deleting_the_loaded_section_marks_none",
     [](LoadedSectionView &t) {
         t.threeSections();
         // The last section made is both selected and loaded, so this deletes the one that has the
         // mark.
         t.deleteSelected();
     },
     {}},
    // Deleting leaves nothing selected, and the editor is emptied with it.
    {"deleting_one_above_moves_the_mark_with_it",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.clickItem(0);
         t.deleteSelected();
     },
     {1}},
    {"deleting_one_below_keeps_the_mark",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.doubleClickItem(0);
         // Loads row 0 but selects row 2, so the deletion hits a section other than the loaded
         // one.
         t.clickItem(2);
         t.deleteSelected();
     },
     {0}},
    {"renaming_keeps_the_mark",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.prompts.textAnswers.push_back("renamed");
         t.click("btnRename");
     },
     {2}},
};

class LoadedMarker : public LoadedSectionView, public testing::WithParamInterface<MarkerCase> {};

TEST_P(LoadedMarker, BoldItemIsTheSectionTheEditorHolds)
{
    GetParam().act(*this);
    EXPECT_EQ(boldRows(), GetParam().bold);
    // The document's own answer must agree with the drawing: -1 when nothing is bold, otherwise
    // the bold row.
    EXPECT_EQ(document().loadedSection(), GetParam().bold.empty() ? -1 : GetParam().bold.front());
    // The mark is in the drawing only: each item's text is the section's name.
    Names names;
    // Rows and sections must match one to one and in the same order, because row numbers are
    // compared with section numbers above.
    for (const TSection &section : document().sections())
        names.push_back(section.Name);
    EXPECT_EQ(listNames(), names);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadedMarker, testing::ValuesIn(markerCases), RowName());

// One row of the placeholder table: shown tells whether the hint must be there after act has run.
struct PlaceholderCase {
    const char *name;
    void (*act)(LoadedSectionView &);
    bool shown;
};

// The hint depends on the selection, not on what is loaded, so a single click on a section is
// enough to take it away. Several rows delete a section first, because a new note starts with its
// section selected and the hint hidden.
const PlaceholderCase placeholderCases[] = {
    {"a_new_note_has_its_section_selected", [](LoadedSectionView &) {}, false},
    {"deleting_the_only_section", [](LoadedSectionView &t) { t.deleteSelected(); }, true},
    {"typing_with_nothing_selected_keeps_it",
     [](LoadedSectionView &t) {
         t.deleteSelected();
         // Typing with nothing selected must leave the editor empty, as the test body checks, so
         // the hint stays.
         t.type(QStringLiteral("x"));
     },
     true},
    {"a_new_section_after_deleting_the_last",
     [](LoadedSectionView &t) {
         t.deleteSelected();
         t.click("btnNewRecrord");
     },
     false},
    {"a_click_on_a_section_selects_it",
     [](LoadedSectionView &t) {
         t.threeSections();
         t.deleteSelected();
         t.clickItem(0);
     },
     false},
    {"opening_an_empty_note", [](LoadedSectionView &t) { t.document().openDocument(t.note("empty.qlet", "")); },
     true},
    {"opening_a_note_with_sections",
     [](LoadedSectionView &t) {
         // Brings the hint up first. Without this the case would start with no hint and would pass
         // even if opening changed nothing.
         t.deleteSelected();
         t.document().openDocument(t.note("one.qlet", "A\r\n% ====\r\n"));
     },
     false},
};

class EditorPlaceholder : public LoadedSectionView, public testing::WithParamInterface<PlaceholderCase> {};

TEST_P(EditorPlaceholder, ShowsOnlyWhileNoSectionIsSelected)
{
    GetParam().act(*this);
    // The placeholder text itself is set and cleared, so "not shown" means an empty placeholder
    // and not one covered by text.
    EXPECT_EQ(editor()->placeholderText().toStdString(),
              GetParam().shown ? "Double-click a section to edit it" : "");
    if (GetParam().shown) {
        EXPECT_EQ(editorText(), ""); // a hint, not text: it is never accepted or saved
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EditorPlaceholder, testing::ValuesIn(placeholderCases), RowName());

} // namespace
} // namespace quillary
