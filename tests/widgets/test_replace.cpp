// SPDX-License-Identifier: GPL-3.0-or-later
// Replace: Ctrl+H opens the find bar with a replace row under the field,
// Ctrl+F without it; Enter in the replace field replaces the selected match
// and goes to the next; Replace All changes every section's lines as one
// step of the note's undo and the editor's text as an edit left unaccepted.
#include "windowfixture.h"

#include "../support/filebytes.h"
#include "document/notefile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>

namespace quillary {
namespace {

// Sends real key and mouse events to the window and compares three things after each step: the
// editor's text and selection, the sections stored in document(), and the labels in the bar. A
// test first calls openNote(), then replace(), which opens the bar and fills both fields, and only
// then triggers a replacement. Editor text and stored lines are checked apart, because the loaded
// section is changed in the editor alone until it is accepted, while the other sections are
// changed where they are stored.
class ReplaceTest : public WindowTest
{
protected:
    // Opens a note of these sections; the first is selected and loaded.
    void openNote(const SectionList &sections)
    {
        // The note goes through a file, so the document starts out both saved and accepted, and
        // any flag seen later comes from the test's own steps.
        writeBytes(path(), writeNote(sections));
        document().openDocument(path());
    }
    std::string path() const { return m_settings.filePath(QStringLiteral("note.qlet")).toStdString(); }

    // Widgets are found by object name, so a name changed in the window has to be changed here
    // too; findChild gives null for a name it does not know.
    QWidget *bar() const { return window->findChild<QWidget *>(QStringLiteral("findBar")); }
    QWidget *replaceRow() const { return window->findChild<QWidget *>(QStringLiteral("replaceRow")); }
    QLineEdit *field() const { return window->findChild<QLineEdit *>(QStringLiteral("findField")); }
    QLineEdit *replaceField() const { return window->findChild<QLineEdit *>(QStringLiteral("replaceField")); }
    QString status() const { return window->findChild<QLabel *>(QStringLiteral("findStatus"))->text(); }
    QString replaceStatus() const { return window->findChild<QLabel *>(QStringLiteral("replaceStatus"))->text(); }

    // Opens the bar for replacing `needle` by `replacement`, the focus in the replace field.
    void replace(const QString &needle, const QString &replacement)
    {
        // QTest delivers keys to the widget it is given, whatever has the focus. The Tab below is
        // what really moves the focus to the replace field, where the Enter test expects it to
        // stay.
        QTest::keyClick(editor(), Qt::Key_H, Qt::ControlModifier);
        QTest::keyClicks(field(), needle);
        QTest::keyClick(field(), Qt::Key_Tab);
        QTest::keyClicks(replaceField(), replacement);
    }

    // Covers the whole text, also where the editor's QTextDocument holds just a window of it. A
    // loaded section of n lines gives n + 1 entries, the last one empty, because loading ends
    // every line with a newline.
    std::vector<std::string> editorParagraphs() const { return editor()->textLines(); }
    QString selected() const { return editor()->textCursor().selectedText(); }
};

TEST_F(ReplaceTest, CtrlHShowsTheReplaceRowAndTabGoesBetweenTheFields)
{
    openNote({{"A", {"one"}}});
    QTest::keyClick(editor(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_TRUE(replaceRow()->isVisible());
    // geometry() is relative to the parent widget, so the row's position is added to bring both
    // fields into the same coordinates before they are compared.
    EXPECT_GT(replaceField()->geometry().translated(replaceRow()->pos()).top(), field()->geometry().bottom())
        << "the replace field is under the find field";
    EXPECT_EQ(QApplication::focusWidget(), field());
    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), replaceField());
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(replaceField(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field());

    // Find alone hides the row again, as in other editors.
    QTest::keyClick(field(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_FALSE(replaceRow()->isVisible());
    // The shortcuts have to work from inside the bar too, not just from the editor.
    QTest::keyClick(field(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(replaceRow()->isVisible());
    QTest::keyClick(field(), Qt::Key_Tab);
    QTest::keyClick(replaceField(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor());
}

// One Enter after another in the replace field, in a loaded section.
struct EnterStep {
    const char *name;
    // The expected text includes the empty paragraph that follows a loaded section.
    std::vector<std::string> paragraphs;
    const char *selected;
    const char *status;
};

TEST_F(ReplaceTest, EnterReplacesTheSelectedMatchAndGoesToTheNext)
{
    openNote({{"A", {"a cat", "cat cat"}}});
    // The needle is typed in capitals while the text has small letters: without "match case" both
    // are the same.
    replace(QStringLiteral("CAT"), QStringLiteral("bobcat"));
    // The replacement holds a match of its own, which find counts but Enter steps over.
    const EnterStep steps[] = {
        {"first_enter_only_selects_the_first_match", {"a cat", "cat cat", ""}, "cat", "1 of 3"},
        {"replaced_and_on_to_the_next_line", {"a bobcat", "cat cat", ""}, "cat", "2 of 3"},
        {"on_past_the_replacement", {"a bobcat", "bobcat cat", ""}, "cat", "3 of 3"},
        {"after_the_last_round_to_the_first_as_find_goes", {"a bobcat", "bobcat bobcat", ""}, "cat", "1 of 3"},
    };
    // The count stays at 3 throughout, as each "bobcat" still contains one "cat". The second Enter
    // replaces match 1 and lands on match 2, not on the "cat" it has just written; the fourth has
    // none left below and wraps round to the one inside the first "bobcat".
    for (const EnterStep &step : steps) {
        QTest::keyClick(replaceField(), Qt::Key_Return);
        EXPECT_EQ(editorParagraphs(), step.paragraphs) << step.name;
        EXPECT_EQ(selected().toStdString(), step.selected) << step.name;
        EXPECT_EQ(status().toStdString(), step.status) << step.name;
        EXPECT_EQ(QApplication::focusWidget(), replaceField()) << step.name;
    }
    // Replacing one match is an edit in the editor, so the stored lines keep their old text until
    // the user accepts.
    EXPECT_EQ(document().sections(), (SectionList{{"A", {"a cat", "cat cat"}}})) << "left to accept";
    EXPECT_FALSE(document().isAccepted());
    EXPECT_TRUE(prompts.asked.empty());

    // Each replacement is a step of the editor's own undo.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the last of the three replacements and leaves the other two.
    EXPECT_EQ(editorParagraphs(), (std::vector<std::string>{"a bobcat", "bobcat cat", ""}));
}

TEST_F(ReplaceTest, ReplaceButtonAndAltEDoAsEnter)
{
    openNote({{"A", {"cat cat cat"}}});
    replace(QStringLiteral("cat"), QStringLiteral("dog"));
    // No match is selected yet, so the first click only selects one; the second click replaces it.
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("replaceOne")), Qt::LeftButton);
    EXPECT_EQ(selected(), QStringLiteral("cat"));
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("replaceOne")), Qt::LeftButton);
    EXPECT_EQ(editorParagraphs()[0], "dog cat cat");
    // A mnemonic clicks its button a moment later, as a click shows.
    QTest::keyClick(replaceField(), Qt::Key_E, Qt::AltModifier);
    // The second "cat" was selected by the click before, so it is the one that changes. Waiting
    // runs the event loop, which the delayed click needs.
    EXPECT_TRUE(QTest::qWaitFor([this] { return editorParagraphs()[0] == "dog dog cat"; }));
}

TEST_F(ReplaceTest, ReplaceAllIsOneStepOfTheNotesUndoAndLeavesTheEditorUnaccepted)
{
    // Each section covers a case: a match in a name, two matches in one line, no match at all, and
    // a match in other case.
    const SectionList original = {{"cat names stay", {"cat"}}, {"B", {"cat cat", "x"}}, {"C", {"none"}}, {"D", {"CAT"}}};
    openNote(original);
    // The end is the empty paragraph after the loaded line, so the typed text becomes a second
    // line.
    editor()->moveCursor(QTextCursor::End);
    type(QStringLiteral("a cat"));
    ASSERT_FALSE(document().isAccepted());
    const std::vector<std::string> typed = editorParagraphs();
    ASSERT_EQ(typed, (std::vector<std::string>{"cat", "a cat"}));

    replace(QStringLiteral("cat"), QStringLiteral("dog"));
    QTest::keyClick(replaceField(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !replaceStatus().isEmpty(); }));
    // The loaded section counts by its editor text, "cat" and "a cat", which makes 2; B adds 2 and
    // D adds 1, so 5 in 3 sections.
    EXPECT_EQ(replaceStatus(), QStringLiteral("5 replaced in 3 sections"));
    // The first section's stored line still reads "cat" but is not counted, since find also reads
    // the loaded section from the editor.
    EXPECT_EQ(status(), QStringLiteral("1 match")) << "the name is found, never replaced";
    const SectionList replaced = {{"cat names stay", {"cat"}}, {"B", {"dog dog", "x"}}, {"C", {"none"}}, {"D", {"dog"}}};
    EXPECT_EQ(document().sections(), replaced);
    EXPECT_EQ(editorParagraphs(), (std::vector<std::string>{"dog", "a dog"}));
    EXPECT_FALSE(document().isAccepted()) << "the editor's part waits for F4, as typing does";
    EXPECT_FALSE(document().isSaved());

    // Ctrl+Z in the list takes back every section at once, and the editor keeps its text.
    list()->setFocus();
    // The focus decides which undo runs: the list's takes back stored sections, the editor's takes
    // back text.
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document().sections(), original);
    EXPECT_EQ(editorParagraphs(), (std::vector<std::string>{"dog", "a dog"}));
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document().sections(), replaced);

    // The editor's own undo takes back its part in one step.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorParagraphs(), typed);
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editorParagraphs(), (std::vector<std::string>{"dog", "a dog"}));

    QTest::keyClick(editor(), Qt::Key_F4);
    // Accepting is what finally carries the editor's replacements into the stored section.
    EXPECT_EQ(document().sections()[0].Lines, (std::vector<std::string>{"dog", "a dog"}));
    EXPECT_TRUE(document().isAccepted());
}

TEST_F(ReplaceTest, ReplaceAllReachesTheWholeTextOfAWindowedEditor)
{
    // Set before the note is opened, so that the 400 lines are loaded under these limits.
    editor()->setWindowLimits({40, qsizetype(1) << 20});
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    for (int i = 0; i < 400; ++i) {
        // The byte FF is never valid in UTF-8, so the lines compare equal only if the bytes around
        // a match come through unchanged.
        lines.push_back("cat " + std::to_string(i) + "\xFF");
        expected.push_back("dog " + std::to_string(i) + "\xFF");
    }
    openNote({{"A", lines}});
    expected.push_back("");
    // Without this the test could pass on an editor that holds all its text at once.
    ASSERT_LT(editor()->document()->blockCount(), editor()->paragraphCount()) << "the editor holds a window";

    replace(QStringLiteral("cat"), QStringLiteral("dog"));
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("replaceAll")), Qt::LeftButton);
    EXPECT_EQ(replaceStatus(), QStringLiteral("400 replaced in 1 section"));
    EXPECT_EQ(editorParagraphs(), expected);
    // The only section is the loaded one, so every replacement waits in the editor: unaccepted,
    // yet nothing to save.
    EXPECT_EQ(document().sections()[0].Lines, lines);
    EXPECT_FALSE(document().isAccepted());
    EXPECT_TRUE(document().isSaved()) << "nothing stored changed";
}

TEST_F(ReplaceTest, ReplaceAllHonoursMatchCaseAndWholeWords)
{
    openNote({{"A", {"Cat cat concat cats"}}});
    replace(QStringLiteral("cat"), QStringLiteral("dog"));
    window->findChild<QCheckBox *>(QStringLiteral("findMatchCase"))->click();
    window->findChild<QCheckBox *>(QStringLiteral("findWholeWords"))->click();
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("replaceAll")), Qt::LeftButton);
    EXPECT_EQ(replaceStatus(), QStringLiteral("1 replaced in 1 section"));
    // Match case rules out "Cat", whole words rule out "concat" and "cats", and one match remains.
    EXPECT_EQ(editorParagraphs()[0], "Cat dog concat cats");
}

TEST_F(ReplaceTest, ReplaceAllWithoutMatchesChangesNothing)
{
    openNote({{"A", {"one"}}});
    const std::string before = caption();
    replace(QStringLiteral("cat"), QStringLiteral("dog"));
    QTest::keyClick(replaceField(), Qt::Key_A, Qt::AltModifier);
    // The label is empty until the delayed click has run, so any text in it, even a count of 0,
    // shows that the replacement is over.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !replaceStatus().isEmpty(); }));
    EXPECT_EQ(replaceStatus(), QStringLiteral("0 replaced in 0 sections"));
    // An unchanged caption means that neither the unsaved nor the unaccepted mark has appeared.
    EXPECT_EQ(caption(), before);
    EXPECT_TRUE(document().isAccepted());
}

} // namespace
} // namespace quillary
