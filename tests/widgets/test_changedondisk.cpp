// SPDX-License-Identifier: GPL-3.0-or-later
// The bar that tells of a note file changed by another program: when it
// shows, what Reload and Ignore do, and that a file nobody else touched never
// brings the bar or a question.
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

const std::string original = "A\r\na1\r\n% ====\r\n";
const std::string otherProgramsBytes = "A\r\nb1\r\n% ====\r\n";
const std::string overwriteQuestion = " was changed by another program since it was opened. Overwrite it?";

class ChangedOnDisk : public WindowTest
{
protected:
    void SetUp() override
    {
        writeBytes(note, original);
        openWindow(note);
    }

    QFrame *bar() const { return window->findChild<QFrame *>(QStringLiteral("changedOnDiskBar")); }
    QString barText() const { return bar()->findChild<QLabel *>()->text(); }
    bool barShown() const { return bar()->isVisible(); }
    void clickBar(const char *name)
    {
        auto *b = bar()->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The user goes to another window and comes back.
    void comeBack()
    {
        QWidget other;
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

    QTemporaryDir m_dir;
    const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
};

TEST_F(ChangedOnDisk, UntouchedFileNeverShowsTheBarNorAsks)
{
    ASSERT_NE(bar(), nullptr);
    comeBack();
    EXPECT_FALSE(barShown());
    for (const char *text : {"x", "y"}) {
        acceptTyped(QString::fromLatin1(text));
        pressF2();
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

TEST_F(ChangedOnDisk, BarShowsWhileActiveWhenTheFileIsChangedOrReplaced)
{
    rewriteInPlace(note, otherProgramsBytes);
    EXPECT_TRUE(QTest::qWaitFor([this] { return barShown(); }));
    clickBar("btnIgnore");
    EXPECT_FALSE(barShown());
    // Replaced by rename twice: the watch follows the name to each new file.
    for (const std::string &bytes : {original, otherProgramsBytes}) {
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
    comeBack();
    EXPECT_FALSE(barShown()) << "the same file as before";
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
    comeBack();
    EXPECT_FALSE(barShown());
}

TEST_F(ChangedOnDisk, ReloadOverUnsavedChangesAsksAndNoKeepsThem)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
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

TEST_F(ChangedOnDisk, IgnoreHidesTheBarForThatChangeButTheNextSaveStillAsks)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    comeBack();
    clickBar("btnIgnore");
    EXPECT_FALSE(barShown());
    comeBack();
    EXPECT_FALSE(barShown());
    prompts.yesNoDefaultNoAnswers = {false};
    pressF2();
    EXPECT_EQ(kindsAsked(), std::vector<std::string>{"yesnodefaultno"});
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    prompts.yesNoDefaultNoAnswers = {true};
    pressF2();
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\n");
}

TEST_F(ChangedOnDisk, F2OverAChangeAsksAndNoKeepsTheOtherProgramsBytes)
{
    acceptTyped(QStringLiteral("mine"));
    rewriteInPlace(note, otherProgramsBytes);
    prompts.yesNoDefaultNoAnswers = {false};
    pressF2();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, note + overwriteQuestion);
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    EXPECT_FALSE(document().isSaved());

    prompts.yesNoDefaultNoAnswers = {true};
    click("btnSave");
    EXPECT_EQ(readBytes(note), "A\r\na1\r\nmine\r\n% ====\r\n");
    EXPECT_TRUE(document().isSaved());
    comeBack();
    EXPECT_FALSE(barShown());
}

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

} // namespace
} // namespace quillary
