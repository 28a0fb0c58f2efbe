// SPDX-License-Identifier: GPL-3.0-or-later
// The bar that offers a sync engine's conflicting copies of the open note:
// when it shows and what it says, and what Merge, Open and Ignore do to the
// note, the copy and the trash.
#include "../support/filebytes.h"
#include "window/conflictcopiesbar.h"
#include "windowfixture.h"

#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

namespace quillary {
namespace {

namespace fs = std::filesystem;

// Tests the wording by itself, without a window. With 0 others there is no second sentence, 1
// takes the singular and 3 the plural. Two paths have a folder and one has none; the text shows
// the file name alone each time.
TEST(ConflictCopyOfferText, NamesTheEngineTheCopyAndHowManyMoreWait)
{
    const struct {
        ConflictCopy copy;
        std::size_t others;
        std::string text;
    } cases[] = {
        {{"/n/notes.sync-conflict-20261215-101500-ABCDEFG.qlet", SyncEngine::Syncthing},
         0,
         "Syncthing kept a conflicting copy of this note: notes.sync-conflict-20261215-101500-ABCDEFG.qlet."},
        {{"notes (conflicted copy 2026-12-15 101500).qlet", SyncEngine::Nextcloud},
         1,
         "Nextcloud kept a conflicting copy of this note: notes (conflicted copy 2026-12-15 101500).qlet. "
         "1 more copy waits."},
        {{"/n/notes (Laptop's conflicted copy 2026-12-15).qlet", SyncEngine::Dropbox},
         3,
         "Dropbox kept a conflicting copy of this note: notes (Laptop's conflicted copy 2026-12-15).qlet. "
         "3 more copies wait."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(conflictCopyOfferText(c.copy, c.others), c.text);
}

// Two sections, so that a merge can find the user's change in A and the copy's change in B.
const std::string original = "A\r\na1\r\n% ====\r\nB\r\nb1\r\n% ====\r\n";

// Unlike a fixture that opens the note at once, this one leaves openWindow to the tests, because
// some need a copy in the folder before the note opens and others need it to arrive later.
class ConflictCopies : public WindowTest
{
protected:
    // The trash lies under XDG_DATA_HOME, so it is moved into the temporary folder before a window
    // opens. A merge then leaves the user's own trash alone, and the test can look at what landed
    // there.
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        writeBytes(note, original);
    }
    // The environment belongs to the whole process; left set, it would point later tests at a
    // folder that has been removed.
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    std::string beside(const std::string &name) const { return (m_folder / name).string(); }

    QFrame *bar() const { return window->findChild<QFrame *>(QStringLiteral("conflictCopiesBar")); }
    QString barText() const { return bar()->findChild<QLabel *>()->text(); }
    void clickBar(const char *name)
    {
        auto *b = bar()->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    // The order of these members matters: the folder's path comes from m_dir, and beside needs the
    // path to build the three names below.
    const fs::path m_folder = m_dir.path().toStdString();
    const std::string note = beside("notes.qlet");
    const std::string syncthingCopy = beside("notes.sync-conflict-20261215-101500-ABCDEFG.qlet");
    const std::string dropboxCopy = beside("notes (Laptop's conflicted copy 2026-12-15).qlet");
};

TEST_F(ConflictCopies, ACopyBesideTheNoteIsOfferedWhenTheNoteOpens)
{
    writeBytes(syncthingCopy, original);
    // A copy of another note, other.qlet, in the same folder. If it were counted, the text would
    // end with "1 more copy waits."
    writeBytes(beside("other.sync-conflict-20261215-101500-ABCDEFG.qlet"), original);
    openWindow(note);
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(barText().toStdString(), "Syncthing kept a conflicting copy of this note: "
                                       "notes.sync-conflict-20261215-101500-ABCDEFG.qlet.");
}

TEST_F(ConflictCopies, NoCopyNoBar)
{
    writeBytes(beside("other.sync-conflict-20261215-101500-ABCDEFG.qlet"), original);
    openWindow(note);
    EXPECT_FALSE(bar()->isVisible());
    // A window without a file has no name to look for copies of.
    openWindow();
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(ConflictCopies, ACopyArrivingWhileTheNoteIsOpenIsOffered)
{
    openWindow(note);
    ASSERT_FALSE(bar()->isVisible());
    writeBytes(dropboxCopy, original);
    // The window is not activated or saved in between, so the bar has to come from watching the
    // folder. The check is repeated for up to five seconds, since the report takes its time.
    QTRY_VERIFY_WITH_TIMEOUT(bar()->isVisible(), 5000);
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Dropbox kept")));
    // A copy taken away by the user or the engine takes the bar with it.
    fs::remove(dropboxCopy);
    QTRY_VERIFY_WITH_TIMEOUT(!bar()->isVisible(), 5000);
}

TEST_F(ConflictCopies, IgnorePassesACopyOverUntilAnotherNoteIsOpened)
{
    writeBytes(syncthingCopy, original);
    writeBytes(dropboxCopy, original);
    openWindow(note);
    // Two copies wait: one is named in the text and the other is counted.
    ASSERT_TRUE(barText().contains(QStringLiteral("1 more copy waits")));
    clickBar("btnIgnoreCopy");
    // Sorted by name, the Dropbox copy came first; the Syncthing one is next.
    ASSERT_TRUE(bar()->isVisible());
    // A space (0x20) sorts before a dot (0x2E), so "notes (Laptop's" stands before
    // "notes.sync-conflict". Ignore passes over the copy shown and moves on to the next.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Syncthing kept")));
    clickBar("btnIgnoreCopy");
    EXPECT_FALSE(bar()->isVisible());
    // Saving looks again, and still passes them over.
    type(QStringLiteral("x"));
    click("btnSaveSection");
    click("btnSave");
    EXPECT_FALSE(bar()->isVisible());
    // Ignore is about the bar only; the copies themselves stay on the disk.
    EXPECT_TRUE(fs::exists(syncthingCopy));
    EXPECT_TRUE(fs::exists(dropboxCopy));
    // Opened again, the note offers them again.
    openWindow(note);
    EXPECT_TRUE(bar()->isVisible());
}

TEST_F(ConflictCopies, OpenOpensTheCopyAsTheNoteAfterAskingAboutUnsavedWork)
{
    const std::string copyBytes = "C\r\nc1\r\n% ====\r\n";
    writeBytes(syncthingCopy, copyBytes);
    openWindow(note);
    type(QStringLiteral("typed"));
    // The typed text is not accepted, and opening another file would lose it, so the question
    // comes first. No lets the opening go on.
    prompts.yesNoCancelAnswers.push_back(Answer::No);
    clickBar("btnOpenCopy");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "yesnocancel");
    EXPECT_EQ(document().currentFileName(), syncthingCopy);
    EXPECT_EQ(listNames(), std::vector<std::string>{"C"});
    // The copy is now the open note and must not be offered as a copy of itself.
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(readBytes(syncthingCopy), copyBytes);
}

// The other machine added a line to B; this one types into A, unaccepted.
const std::string laptopsCopy = "A\r\na1\r\n% ====\r\nB\r\nb1\r\nfrom the laptop\r\n% ====\r\n";

TEST_F(ConflictCopies, MergeTakesTheCopyIntoTheNoteAndMovesItToTheTrash)
{
    writeBytes(syncthingCopy, laptopsCopy);
    openWindow(note);
    // Loads A, so that the typed text goes there and not into B, which the copy changed.
    document().loadSection(0);
    type("typed");
    // The expected lines are taken from the editor before the merge instead of being written out,
    // so that they match whatever was loaded. The check below makes sure that the typed text ended
    // up on a line of its own.
    std::vector<std::string> edited;
    for (const QString &line : editorText().split(QLatin1Char('\n')))
        edited.push_back(line.toStdString());
    ASSERT_EQ(edited.back(), "typed");
    clickBar("btnMergeCopy");
    EXPECT_TRUE(prompts.errors().empty());
    ASSERT_EQ(document().sections().size(), 2u);
    // The merge accepts the typed text into A and takes the added line into B; as each side
    // changed a different section, both survive.
    EXPECT_EQ(document().sections()[0].Lines, edited);
    EXPECT_EQ(document().sections()[1].Lines, (std::vector<std::string>{"b1", "from the laptop"}));
    EXPECT_FALSE(document().isSaved());
    EXPECT_FALSE(fs::exists(syncthingCopy));
    // Moved, not deleted: the copy lies in the trash under its old name with the same bytes, so it
    // can be brought back.
    EXPECT_EQ(readBytes((m_folder / "data/Trash/files" / fs::path(syncthingCopy).filename()).string()), laptopsCopy);
    EXPECT_FALSE(bar()->isVisible());
    // The note's own file is as it was: the merge waits for a save.
    EXPECT_EQ(readBytes(note), original);
}

// The merge comes before the move to the trash, so a failure there costs nothing that was merged.
// The user sees one error, and the copy is passed over afterwards, as offering it again would
// invite merging it twice.
TEST_F(ConflictCopies, ACopyTheTrashRefusesStaysBesideTheNoteMergedAndPassedOver)
{
    // The trash cannot be made under a file.
    writeBytes(beside("data"), "");
    writeBytes(syncthingCopy, laptopsCopy);
    openWindow(note);
    clickBar("btnMergeCopy");
    ASSERT_EQ(prompts.errors().size(), 1u);
    EXPECT_EQ(document().sections()[1].Lines, (std::vector<std::string>{"b1", "from the laptop"}));
    EXPECT_EQ(readBytes(syncthingCopy), laptopsCopy);
    EXPECT_FALSE(bar()->isVisible());
}

} // namespace
} // namespace quillary
