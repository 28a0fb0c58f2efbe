// SPDX-License-Identifier: GPL-3.0-or-later
// The bar that tells of a note file changed by another program: when it
// shows, what Reload, Merge and Ignore do, the marks a merge leaves, and that
// a file nobody else touched never brings the bar or a question.
#include "../support/otherprogram.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <unistd.h>

namespace quillary {
namespace {

// The file as the window opens it: section A with the line a1, closed by the "% ====" line. The
// tests compare whole files byte for byte, so the CRLF line ends count too.
const std::string original = "A\r\na1\r\n% ====\r\n";
// Has the same 15 bytes of length as original and differs in one letter, so the file's size alone
// cannot give this change away.
const std::string otherProgramsBytes = "A\r\nb1\r\n% ====\r\n";
const std::string overwriteQuestion = " was changed by another program since it was opened. Overwrite it?";

// Each test starts with a window on a saved note and plays the other program by changing the file
// at the same path. The window can learn of that while it is active, when it is activated again,
// or when it saves. prompts answers questions from lists filled beforehand and records them in
// asked, which no test here empties, so counts run from the start of the test.
class ChangedOnDisk : public WindowTest
{
protected:
    // The file has to be written first: later changes are measured against the file as it was when
    // the window opened it.
    void SetUp() override
    {
        writeBytes(note, original);
        openWindow(note);
    }

    QFrame *bar() const { return window->findChild<QFrame *>(QStringLiteral("changedOnDiskBar")); }
    QString barText() const { return bar()->findChild<QLabel *>()->text(); }
    // isVisible is true only if the window around the bar is shown as well.
    bool barShown() const { return bar()->isVisible(); }
    void clickBar(const char *name)
    {
        auto *b = bar()->findChild<QPushButton *>(QLatin1String(name));
        // A failed ASSERT leaves this helper only; the calling test goes on after the call.
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The user goes to another window and comes back.
    void comeBack()
    {
        QWidget other;
        // The window system activates a window some time after it is asked to, so both switches
        // are waited for. Without the waits the window might never lose and regain activation, and
        // its check would not run.
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        other.hide();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void pressF2()
    {
        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_F2);
    }

    // Takes the text as far as the section and no further: the note is then accepted but not
    // saved, and the file keeps its bytes until F2 or btnSave.
    void acceptTyped(const QString &text)
    {
        type(text);
        click("btnSaveSection");
    }

    std::vector<std::string> kindsAsked() const
    {
        std::vector<std::string> kinds;
        for (const ScriptedPrompts::Question &q : prompts.asked)
            kinds.push_back(q.kind);
        return kinds;
    }

    // Must stay above note, whose initialiser asks it for the path; members are initialised in the
    // order of their declaration.
    QTemporaryDir m_dir;
    const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
};

TEST_F(ChangedOnDisk, UntouchedFileNeverShowsTheBarNorAsks)
{
    ASSERT_NE(bar(), nullptr);
    comeBack();
    EXPECT_FALSE(barShown());
    // The second round starts from a file the window wrote itself, so it shows that a save renews
    // what the note knows of its file. The editor is not reloaded between the rounds, so y lands
    // right behind x and the file ends up with the line xy.
    for (const char *text : {"x", "y"}) {
        acceptTyped(QString::fromLatin1(text));
        pressF2();
        // A bar that came late would go unnoticed if the check ran before the report was handled.
        QTest::qWait(50); // the watch's report of our own write
        comeBack();
        EXPECT_FALSE(barShown()) << text;
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nxy\r\n% ====\r\n");
}

TEST_F(ChangedOnDisk, BarShowsWhenTheWindowIsActivatedAfterAChange)
{
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(barText().toStdString(), note + " was changed on disk");
    EXPECT_EQ(editor()->lines(), std::vector<std::string>{"a1"}) << "the bar changes nothing by itself";
    EXPECT_TRUE(prompts.asked.empty());
}

// No comeBack here: the window stays active, so the bar has to come from the watch on the file.
TEST_F(ChangedOnDisk, BarShowsWhileActiveWhenTheFileIsChangedOrReplaced)
{
    rewriteInPlace(note, otherProgramsBytes);
    // The report arrives through the event loop, which qWaitFor keeps running until the condition
    // holds or its time is up.
    EXPECT_TRUE(QTest::qWaitFor([this] { return barShown(); }));
    clickBar("btnIgnore");
    EXPECT_FALSE(barShown());
    // Replaced by rename twice: the watch follows the name to each new file.
    for (const std::string &bytes : {original, otherProgramsBytes}) {
        // The first replacement brings back the very bytes the note was opened with, and the bar
        // is still expected: a new file under the name counts as a change, whatever it holds.
        replaceByRename(note, bytes);
        EXPECT_TRUE(QTest::qWaitFor([this] { return barShown(); }));
        clickBar("btnIgnore");
    }
}

TEST_F(ChangedOnDisk, FileMovedAwayAndBackIsWatchedAgainOnceTheWindowIsActivated)
{
    const std::string away = note + ".away";
    ASSERT_EQ(std::rename(note.c_str(), away.c_str()), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return barShown(); })) << "gone";
    ASSERT_EQ(std::rename(away.c_str(), note.c_str()), 0);
    // Coming back does two things here: it finds the old file in its place and takes the bar away,
    // and it starts the watch again.
    comeBack();
    EXPECT_FALSE(barShown()) << "the same file as before";
    // Nothing activates the window between this write and the wait, so a watch that had ended with
    // the move would leave the bar hidden.
    rewriteInPlace(note, otherProgramsBytes);
    EXPECT_TRUE(QTest::qWaitFor([this] { return barShown(); })) << "changed while the window is active";
}

TEST_F(ChangedOnDisk, ReloadOfAnUnchangedNoteAsksNothing)
{
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    clickBar("btnReload");
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(editor()->lines(), std::vector<std::string>{"b1"});
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(document().isSaved());
    // A second activation shows that the reload also took over the new state of the file;
    // otherwise the same change would be reported again.
    comeBack();
    EXPECT_FALSE(barShown());
}

TEST_F(ChangedOnDisk, ReloadOverUnsavedChangesAsksAndNoKeepsThem)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    // No must leave everything as it was: the text, the unsaved state and the bar, so that the
    // user can still choose another button.
    prompts.yesNoDefaultNoAnswers = {false};
    clickBar("btnReload");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Reload " + note + " and lose your unsaved changes?");
    EXPECT_EQ(prompts.asked[0].caption, "Quillex");
    EXPECT_EQ(editor()->lines(), (std::vector<std::string>{"a1", "mine"}));
    EXPECT_FALSE(document().isSaved());
    EXPECT_TRUE(barShown());

    prompts.yesNoDefaultNoAnswers = {true};
    clickBar("btnReload");
    EXPECT_EQ(editor()->lines(), std::vector<std::string>{"b1"});
    EXPECT_TRUE(document().isSaved());
    EXPECT_FALSE(barShown());
}

// Typing alone leaves the note saved and merely not accepted, so a question that depended on
// isSaved would let the typed text vanish without a word.
TEST_F(ChangedOnDisk, ReloadOverUnacceptedTextAsksToo)
{
    type("typed ");
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    prompts.yesNoDefaultNoAnswers = {true};
    clickBar("btnReload");
    EXPECT_EQ(kindsAsked(), std::vector<std::string>{"yesnodefaultno"});
    EXPECT_EQ(editor()->lines(), std::vector<std::string>{"b1"});
    EXPECT_TRUE(document().isAccepted());
}

// Ignore silences the bar but does not make the changed file the known one. The save compares
// again and asks, so the other program's b1 is not overwritten unnoticed.
TEST_F(ChangedOnDisk, IgnoreHidesTheBarForThatChangeButTheNextSaveStillAsks)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    clickBar("btnIgnore");
    EXPECT_FALSE(barShown());
    comeBack();
    EXPECT_FALSE(barShown());
    prompts.yesNoMergeAnswers = {OverwriteAnswer::No};
    pressF2();
    EXPECT_EQ(kindsAsked(), std::vector<std::string>{"yesnomerge"});
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    // Yes writes the note's own text over the file: b1 is gone and a1 with mine takes its place.
    prompts.yesNoMergeAnswers = {OverwriteAnswer::Yes};
    pressF2();
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\n");
}

TEST_F(ChangedOnDisk, F2OverAChangeAsksAndNoKeepsTheOtherProgramsBytes)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    prompts.yesNoMergeAnswers = {OverwriteAnswer::No};
    // The window was not activated after the change, so the save itself has to look at the file
    // before it writes.
    pressF2();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, note + overwriteQuestion);
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    EXPECT_FALSE(document().isSaved());

    prompts.yesNoMergeAnswers = {OverwriteAnswer::Yes};
    click("btnSave");
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\n");
    EXPECT_TRUE(document().isSaved());
    // The overwrite counts as the note's own write, so coming back finds nothing new.
    comeBack();
    EXPECT_FALSE(barShown());
}

// Yes to saving leads into the save, which finds the file gone and asks again. No to that stops
// the save, and a save that did not happen must stop the close too, or the accepted text would be
// lost. A missing file gets the plain question without Merge, since there is nothing to merge
// with.
TEST_F(ChangedOnDisk, CloseQuestionYesThenNoKeepsTheWindowOpen)
{
    acceptTyped(QStringLiteral("mine"));
    ASSERT_EQ(::unlink(note.c_str()), 0);
    prompts.yesNoCancelAnswers = {Answer::Yes};
    prompts.yesNoDefaultNoAnswers = {false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(kindsAsked(), (std::vector<std::string>{"yesnocancel", "yesnodefaultno"}));
    EXPECT_FALSE(document().isSaved());
    EXPECT_FALSE(std::filesystem::exists(note));
}

TEST_F(ChangedOnDisk, MergeIsOfferedWhileTheNoteHoldsWorkAndAltGMergesBothChanges)
{
    // The file gains section B while the note gains a line in A, so the two changes touch
    // different sections and can both be kept.
    replaceByRename(note, original + "B\r\nb1\r\n% ====\r\n");
    comeBack();
    ASSERT_TRUE(barShown());
    auto *merge = bar()->findChild<QPushButton *>(QStringLiteral("btnMerge"));
    ASSERT_NE(merge, nullptr);
    EXPECT_FALSE(merge->isVisible()) << "Reload loses nothing";
    // Unaccepted text is enough to bring the button; nothing has been taken into the section yet.
    type(QStringLiteral("mine"));
    EXPECT_TRUE(merge->isVisible());

    QTest::keyClick(editor(), Qt::Key_G, Qt::AltModifier);
    // A button's mnemonic clicks it a moment later, as a click looks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !barShown(); }));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(editor()->lines(), (std::vector<std::string>{"a1", "mine"}));
    // The merge works on sections, so the typed text has been accepted into A on the way.
    EXPECT_EQ(document().sections().at(0).Lines, (std::vector<std::string>{"a1", "mine"}));
    auto *notice = window->findChild<QFrame *>(QStringLiteral("mergeNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel *>()->text(), QStringLiteral("Merged note.qlet: no sections conflict."));
    EXPECT_FALSE(list()->hasConflictMark(0));
    EXPECT_FALSE(list()->hasConflictMark(1));

    pressF2();
    EXPECT_TRUE(prompts.asked.empty()) << "the note knows the merged file";
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\nB\r\nb1\r\n% ====\r\n");
}

TEST_F(ChangedOnDisk, MergeIsNotOfferedForADeletedFile)
{
    type(QStringLiteral("mine"));
    ASSERT_EQ(::unlink(note.c_str()), 0);
    comeBack();
    ASSERT_TRUE(barShown());
    auto *merge = bar()->findChild<QPushButton *>(QStringLiteral("btnMerge"));
    EXPECT_FALSE(merge->isVisible()) << "there is nothing to merge";

    // The bar stays, now for a changed file instead of a missing one, and the button follows at
    // the next activation.
    writeBytes(note, original);
    comeBack();
    EXPECT_TRUE(merge->isVisible()) << "a file is back";
}

// Both sides add a different line after a1, so neither can win. The note keeps its own text in A
// and gets the other text as a new section, "A (theirs)", right after it; both carry a mark.
TEST_F(ChangedOnDisk, ConflictingSectionsAreMarkedInTheListUntilEdited)
{
    type(QStringLiteral("mine"));
    rewriteInPlace(note, "A\r\na1\r\ntheirs\r\n% ====\r\n");
    comeBack();
    clickBar("btnMerge");
    EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "A (theirs)"}));
    EXPECT_TRUE(list()->hasConflictMark(0));
    EXPECT_TRUE(list()->hasConflictMark(1));
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("A")) << "the mark is no part of the name";
    EXPECT_EQ(window->findChild<QFrame *>(QStringLiteral("mergeNotice"))->findChild<QLabel *>()->text(),
              QStringLiteral("Merged note.qlet: 1 section conflicts: A"));

    type(QStringLiteral(" resolved"));
    click("btnSaveSection");
    // Accepting new text into a section clears the mark of that section and leaves its partner's.
    EXPECT_FALSE(list()->hasConflictMark(0)) << "accepted into";
    EXPECT_TRUE(list()->hasConflictMark(1));

    pressF2();
    EXPECT_TRUE(list()->hasConflictMark(1)) << "a save resolves nothing";
    // The marks live in the list alone: the file holds two ordinary sections.
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine resolved\r\n% ====\r\nA (theirs)\r\na1\r\ntheirs\r\n% ====\r\n");
}

TEST_F(ChangedOnDisk, MergeOfTheOverwriteQuestionMergesAndTheNextF2Saves)
{
    acceptTyped(QStringLiteral("mine"));
    replaceByRename(note, original + "B\r\nb1\r\n% ====\r\n");
    prompts.yesNoMergeAnswers = {OverwriteAnswer::Merge};
    pressF2();
    EXPECT_EQ(kindsAsked(), std::vector<std::string>{"yesnomerge"});
    // Merge answers the question without writing: the file still has the other program's bytes,
    // and the note is left unsaved for the user to look over.
    EXPECT_EQ(readBytes(note), original + "B\r\nb1\r\n% ====\r\n");
    EXPECT_EQ(listNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(document().isSaved());
    pressF2();
    // Still one question in total, because the merge made the changed file the known one.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\nB\r\nb1\r\n% ====\r\n");
}

} // namespace
} // namespace quillary
