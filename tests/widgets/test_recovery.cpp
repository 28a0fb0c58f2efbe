// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the note for recovery while it has unsaved changes, and offering
// what an earlier run left behind.
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "document/notefileio.h"
#include "document/recoveryfolder.h"
#include "window/recoverybar.h"
#include "window/recoverykeeper.h"
#include "windowfixture.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace quillary {
namespace {

// Runs the window against a state folder made for the test and judges recovery by the files found
// there. The fixture sets the folder and a short pause before the window opens, and its prepare()
// hook lets derived fixtures spoil that folder or plant snapshots for the opening window to meet.
// Tests for snapshots edit through the window, let the pause and the write it starts go by, then
// read the file back with the program's own reader. Tests for the bar click its buttons and check
// both the document and the files that remain. Teardown drops the window before it undoes the
// faults and the environment.
constexpr int kDelayMs = 50;

// A window whose state folder is the test's own and whose snapshots follow
// a pause of kDelayMs.
class RecoveryTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stateHome.isValid());
        const char *old = std::getenv("XDG_STATE_HOME");
        // Copied at once, as the pointer from getenv may not survive the setenv that follows. An
        // unset variable is remembered as an empty one.
        m_oldStateHome = old ? old : "";
        ::setenv("XDG_STATE_HOME", stateHome().c_str(), 1);
        recoveryDelayMs = kDelayMs;
        // Comes after the folder is set and before the window opens, so that what it does is in
        // place when the window first looks.
        prepare();
        WindowTest::SetUp();
    }

    void TearDown() override
    {
        // The window goes first, while its state folder is still in force. The faults are undone
        // next, before the temporary folder they sit in is deleted. A variable that was unset is
        // left empty, which the XDG rules treat alike.
        window.reset();
        m_faults.reset();
        ::setenv("XDG_STATE_HOME", m_oldStateHome.c_str(), 1);
    }

    // Runs before the window opens.
    virtual void prepare() {}

    std::string stateHome() const { return m_stateHome.path().toStdString(); }
    std::string recoveryDir() const { return stateHome() + "/quillary/recovery"; }
    // The name comes from this process, not from a window, so windows opened one after another in
    // a test share this one file.
    std::string ourSnapshot() const { return recoveryDir() + "/" + snapshotFileName(thisInstance()); }
    std::string notePath(const std::string &name) const { return m_notes.filePath(QString::fromStdString(name)).toStdString(); }

    static bool exists(const std::string &path) { return std::filesystem::exists(path); }

    // Waits well past the pause, and for the snapshot it began to be written.
    void waitPastPause()
    {
        // Six times the pause, 300 ms, so a slow timer does not pass for a missing snapshot.
        QTest::qWait(kDelayMs * 6);
        const RecoveryKeeper *keeper = window->findChild<RecoveryKeeper *>();
        // Keeps a write that never ends from hanging the run; after a minute the test goes on and
        // its own checks fail.
        const QDeadlineTimer deadline(60000);
        // Waits by running the event loop, not by sleeping, so that the end of the write can be
        // noticed.
        while (keeper->writing() && !deadline.hasExpired())
            QTest::qWait(5);
    }

    // True when our snapshot is there after the pause.
    bool snapshotAfterPause()
    {
        waitPastPause();
        return exists(ourSnapshot());
    }

    // Needs the file to be there, so tests assert its existence first where that is in question.
    NoteSnapshot ourSnapshotContent() const { return readSnapshotFile(ourSnapshot()); }

    // A snapshot as a run that has ended would have left it.
    std::string leaveSnapshot(const std::string &name, const NoteSnapshot &snapshot)
    {
        // Makes the missing folders and is content when they exist already, so several snapshots
        // can be left in turn.
        std::filesystem::create_directories(recoveryDir());
        const std::string path = recoveryDir() + "/" + name;
        writeSnapshotFile(path, snapshot.state, snapshot.sections);
        return path;
    }

    QWidget *bar() const { return window->findChild<QWidget *>(QStringLiteral("recoveryBar")); }
    QString barText() const { return window->findChild<QLabel *>(QStringLiteral("lblRecovery"))->text(); }
    // The notice of snapshots that cannot be kept, when it shows.
    QString snapshotNotice() const
    {
        const QWidget *notice = window->findChild<QWidget *>(QStringLiteral("snapshotNotice"));
        return notice->isVisible() ? notice->findChild<QLabel *>(QStringLiteral("lblNotice"))->text() : QString();
    }
    // The reason after the colon comes from the failure at hand, so tests compare the beginning
    // alone.
    QString noticeStart() const
    {
        return QStringLiteral("Cannot keep recovery snapshots in ") + QString::fromStdString(recoveryDir()) + ": ";
    }
    void clickBar(const char *name)
    {
        QPushButton *button = window->findChild<QPushButton *>(QLatin1String(name));
        // Leaves this helper but not the test that called it.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Held by pointer so that TearDown can end the faults at a chosen moment, ahead of the
    // members' destruction.
    std::unique_ptr<DiskFaults> m_faults = std::make_unique<DiskFaults>();

private:
    QTemporaryDir m_stateHome;
    QTemporaryDir m_notes;
    std::string m_oldStateHome;
};

// Snapshots while working.

TEST_F(RecoveryTest, TypingIsKeptAfterAPauseWithEverythingToRestoreIt)
{
    // Makes the typed text belong to section 1, so that the indexes checked below differ from
    // their zero start.
    document().newSection();
    type(QStringLiteral("first line\nsecond"));
    EXPECT_FALSE(exists(ourSnapshot())) << "written before the pause";
    ASSERT_TRUE(snapshotAfterPause());
    const NoteSnapshot kept = ourSnapshotContent();
    EXPECT_EQ(kept.sections, document().sections());
    // The break inside the typed text separates two lines and is not stored in either of them.
    EXPECT_EQ(kept.state.editorText, (std::vector<std::string>{"first line", "second"}));
    // A note that was never saved has an empty file name.
    EXPECT_EQ(kept.state.fileName, "");
    EXPECT_FALSE(kept.state.isAccepted);
    EXPECT_EQ(kept.state.selectedSection, 1);
    EXPECT_EQ(kept.state.loadedSection, 1);
    // Masked to the permission bits, the folder must be exactly 0700; 0755, for instance, would
    // let others read the notes.
    EXPECT_EQ(std::filesystem::status(recoveryDir()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(RecoveryTest, EveryChangeWaitsForTheNextPause)
{
    type(QStringLiteral("a"));
    ASSERT_TRUE(snapshotAfterPause());
    click("btnSaveSection");
    // Accepted text and a new section leave the note unsaved although nothing is pending in the
    // editor, and that alone must lead to a fresh snapshot.
    click("btnNewRecrord");
    ASSERT_TRUE(snapshotAfterPause());
    EXPECT_EQ(ourSnapshotContent().sections, document().sections()) << "the new section is kept too";
    EXPECT_TRUE(ourSnapshotContent().state.isAccepted);
}

TEST_F(RecoveryTest, NothingIsKeptWhileNothingIsUnsaved)
{
    writeBytes(notePath("note.qlet"), "A\r\na1\r\n% ====\r\n");
    document().openDocument(notePath("note.qlet"));
    EXPECT_FALSE(snapshotAfterPause());
    // The folder may have been made, but then it has to be empty.
    EXPECT_FALSE(exists(recoveryDir()) && !std::filesystem::is_empty(recoveryDir()));
}

TEST_F(RecoveryTest, SavingAndAcceptingRemovesTheSnapshotAtOnce)
{
    writeBytes(notePath("note.qlet"), "A\r\na1\r\n% ====\r\n");
    document().openDocument(notePath("note.qlet"));
    type(QStringLiteral("more"));
    ASSERT_TRUE(snapshotAfterPause());
    click("btnSaveSection");
    click("btnSave");
    // Checked right after the click without running the event loop, so the removal cannot be left
    // to a later timer.
    EXPECT_FALSE(exists(ourSnapshot()));
    // A pause still pending from the edit must not bring the file back.
    EXPECT_FALSE(snapshotAfterPause());
}

TEST_F(RecoveryTest, ANewNoteKeepsTheSnapshotUntilTheUserDropsTheText)
{
    type(QStringLiteral("dropped"));
    ASSERT_TRUE(snapshotAfterPause());
    // Cancel keeps the text and so its snapshot; No below gives the text up, and the snapshot goes
    // with it.
    prompts.yesNoCancelAnswers = {Answer::Cancel};
    click("btnNew");
    EXPECT_TRUE(exists(ourSnapshot()));
    prompts.yesNoCancelAnswers = {Answer::No};
    click("btnNew");
    EXPECT_FALSE(exists(ourSnapshot()));
}

TEST_F(RecoveryTest, ANoteOpenedByARelativePathIsKeptUnderItsWholePath)
{
    const QString home = QDir::currentPath();
    // An empty name gives the notes folder itself, against which rel.qlet is then resolved.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(notePath(""))));
    writeBytes("rel.qlet", "A\r\na1\r\n% ====\r\n");
    document().openDocument("rel.qlet");
    type(QStringLiteral("more"));
    // Kept in a variable and asserted after the folder is restored; a failing assert here would
    // return and leave the whole process in the wrong folder.
    const bool kept = snapshotAfterPause();
    QDir::setCurrent(home);
    ASSERT_TRUE(kept);
    // A later run may start in another folder, where the bare name would point elsewhere.
    EXPECT_EQ(ourSnapshotContent().state.fileName, notePath("rel.qlet"));
    EXPECT_EQ(caption(), "Quillary - rel.qlet [A] ...") << "shown as the user named it";
}

TEST_F(RecoveryTest, RenamingAnUnsavedNoteIsKept)
{
    document().newSection();
    // The snapshot exists before the renaming, so it is the name read back below that shows a new
    // one was written.
    ASSERT_TRUE(snapshotAfterPause());
    prompts.textAnswers = {std::string("renamed")};
    document().renameActiveSection();
    ASSERT_TRUE(snapshotAfterPause());
    EXPECT_EQ(ourSnapshotContent().sections.back().Name, "renamed");
}

TEST_F(RecoveryTest, KeepForRecoveryNowWritesWithoutThePause)
{
    recoveryDelayMs = 60000;
    // Opened anew after the delay was changed. With a minute's pause, a snapshot found now can
    // only come from the direct call.
    openWindow();
    type(QStringLiteral("at once"));
    window->keepForRecoveryNow();
    ASSERT_TRUE(exists(ourSnapshot()));
    EXPECT_EQ(ourSnapshotContent().state.editorText, std::vector<std::string>{"at once"});
}

// Running out of memory: the note is kept where it can be, and the box says
// which way it went.

struct OutOfMemoryCase {
    std::string name;
    bool typed;
    // True when the state folder is made one the program refuses, so that keeping must fail.
    bool folderSpoilt;
    // The last part of the message; the beginning is the same in all cases.
    std::string told;
    // False has two meanings, that keeping failed or that there was nothing to keep; `told` tells
    // them apart.
    bool kept;
};

class RecoveryOutOfMemory : public RecoveryTest, public testing::WithParamInterface<OutOfMemoryCase>
{
};

// The same text must reach the user in one error box and stderr as one line, and the claim it
// makes must agree with the snapshot on disk.
TEST_P(RecoveryOutOfMemory, KeepsTheNoteAndSaysSo)
{
    const OutOfMemoryCase &row = GetParam();
    // A long pause, so that a snapshot can come from tellOutOfMemory() and not from the timer.
    recoveryDelayMs = 60000;
    openWindow();
    if (row.typed)
        type(QStringLiteral("typed before the end"));
    if (row.folderSpoilt) {
        // Refused as a private folder: others may write to it.
        std::filesystem::create_directories(stateHome() + "/quillary");
        // Adds the one bit and leaves the others, so the folder stays usable and is refused for
        // its permissions alone.
        std::filesystem::permissions(stateHome() + "/quillary", std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::add);
    }
    testing::internal::CaptureStderr();
    window->tellOutOfMemory();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    const std::string text = "Out of memory: Quillary must end. " + row.told;
    EXPECT_EQ(prompts.errors(), std::vector<std::string>{text});
    EXPECT_NE(stderrText.find("quillary: " + text + "\n"), std::string::npos) << stderrText;
    // Asserted, because reading the snapshot below needs the file.
    ASSERT_EQ(exists(ourSnapshot()), row.kept);
    if (row.kept) {
        EXPECT_EQ(ourSnapshotContent().state.editorText, std::vector<std::string>{"typed before the end"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, RecoveryOutOfMemory,
    testing::Values(
        OutOfMemoryCase{"typing_is_kept", true, false, "The unsaved changes are kept and offered at the next start.",
                        true},
        OutOfMemoryCase{"typing_that_cannot_be_kept_is_told", true, true, "The unsaved changes could not be kept.",
                        false},
        OutOfMemoryCase{"nothing_unsaved_is_told", false, false, "Nothing unsaved is lost.", false}),
    RowName());

// The window's close after the questions.

struct CloseCase {
    std::string name;
    // Taken in the order the questions come, first accepting the text and then saving the note.
    std::deque<Answer> answers;
    bool closes;
};

class RecoveryAtClose : public RecoveryTest, public testing::WithParamInterface<CloseCase>
{
};

// A new section with typed text is both unsaved and unaccepted, so closing can ask twice. The
// snapshot has to be gone exactly when the window did close.
TEST_P(RecoveryAtClose, ACleanEndRemovesTheSnapshotAndCancelKeepsIt)
{
    document().newSection();
    type(QStringLiteral("typed"));
    ASSERT_TRUE(snapshotAfterPause());
    prompts.yesNoCancelAnswers = GetParam().answers;
    EXPECT_EQ(window->close(), GetParam().closes);
    EXPECT_EQ(exists(ourSnapshot()), !GetParam().closes);
}

// In the last case Yes accepts the text, yet the cancelled save leaves the note unsaved, so the
// snapshot is still needed.
INSTANTIATE_TEST_SUITE_P(Recovery, RecoveryAtClose,
                         testing::Values(CloseCase{"no_and_no_closes", {Answer::No, Answer::No}, true},
                                         CloseCase{"cancel_at_accepting_stays", {Answer::Cancel}, false},
                                         CloseCase{"cancel_at_saving_stays", {Answer::Yes, Answer::Cancel}, false}),
                         RowName());

// Snapshots that cannot be written.

struct FaultCase {
    std::string name;
    // Spoils the state folder; false where this machine cannot.
    std::function<bool(const std::string &stateHome, DiskFaults &faults)> spoil;
};

class RecoveryFaults : public RecoveryTest, public testing::WithParamInterface<FaultCase>
{
protected:
    // The fault is in place before the window opens. The result is kept because skipping is
    // decided in the test body.
    void prepare() override { m_spoiled = GetParam().spoil(stateHome(), *m_faults); }
    bool m_spoiled = false;
};

// Two edits with a pause after each give the program two failures to report, but it may speak
// once. The note must remain editable and can be saved throughout.
TEST_P(RecoveryFaults, AFailedSnapshotIsToldOnceAndNeverDisturbsTheNote)
{
    if (!m_spoiled)
        GTEST_SKIP() << "this machine cannot make the fault";
    document().newSection();
    testing::internal::CaptureStderr();
    type(QStringLiteral("kept in the editor"));
    waitPastPause();
    type(QStringLiteral(" and more"));
    waitPastPause();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(prompts.asked.empty()) << "no box for a snapshot";
    const std::string line = "quillary: " + noticeStart().toStdString();
    EXPECT_EQ(told.find(line), 0u) << told;
    // The first report begins at 0, so a search from 1 finds nothing unless there is a second.
    EXPECT_EQ(told.find(line, 1), std::string::npos) << "told more than once: " << told;
    EXPECT_TRUE(snapshotNotice().startsWith(noticeStart())) << snapshotNotice().toStdString();
    EXPECT_EQ(editorText(), QStringLiteral("kept in the editor and more"));

    // Snapshots work again in a sound folder, and the notice goes.
    QTemporaryDir soundHome;
    ::setenv("XDG_STATE_HOME", soundHome.path().toLocal8Bit().constData(), 1);
    // A further edit is needed to start another attempt. The window was open before the variable
    // changed, so the folder has to be worked out anew and not remembered from the start.
    type(QStringLiteral("!"));
    waitPastPause();
    EXPECT_EQ(snapshotNotice(), QString());
    EXPECT_TRUE(exists(soundHome.path().toStdString() + "/quillary/recovery/" + snapshotFileName(thisInstance())));

    // Accepted first, so that saving has no question to ask and the typed text is part of what is
    // written.
    click("btnSaveSection");
    prompts.saveAnswers = {notePath("saved.qlet")};
    click("btnSaveAs");
    EXPECT_TRUE(prompts.errors().empty());
    EXPECT_EQ(readNoteFile(notePath("saved.qlet")), document().sections());
    EXPECT_TRUE(document().isSaved());
}

// The first two faults put a plain file where a folder must be, at either level of the path. The
// third leaves the folder in order but without room, so the write itself fails.
INSTANTIATE_TEST_SUITE_P(
    Recovery, RecoveryFaults,
    testing::Values(FaultCase{"state_folder_is_a_file",
                              [](const std::string &home, DiskFaults &) {
                                  writeBytes(home + "/quillary", "a file where the folder goes");
                                  return true;
                              }},
                    FaultCase{"recovery_folder_is_a_file",
                              [](const std::string &home, DiskFaults &) {
                                  std::filesystem::create_directories(home + "/quillary");
                                  writeBytes(home + "/quillary/recovery", "a file where the folder goes");
                                  return true;
                              }},
                    FaultCase{"full_small_disk",
                              [](const std::string &home, DiskFaults &faults) {
                                  std::filesystem::create_directories(home + "/quillary/recovery");
                                  // The folder is made first, as the small disk is mounted over
                                  // it. Where mounting is not possible, the case reports false and
                                  // is skipped.
                                  if (!faults.mountSmallDisk(home + "/quillary/recovery", 4096))
                                      return false;
                                  // Fill it, so not even a short snapshot fits.
                                  writeBytes(home + "/quillary/recovery/.filler", std::string(64 * 1024, 'x'));
                                  return true;
                              }}),
    RowName());

TEST_F(RecoveryTest, AFailedSnapshotIsNoticedAlsoBesideTheOffer)
{
    NoteSnapshot left;
    left.sections = {TSection{"kept", {}}};
    left.state.editorText = {""};
    leaveSnapshot("99999999-1.snapshot", left);
    // The window from SetUp opened before the snapshot was left, so a new one is needed to offer
    // it.
    openWindow();
    ASSERT_TRUE(bar()->isVisible());
    // Takes away the offered snapshot too; the bar already shown must survive that, with the
    // notice beside it.
    std::filesystem::remove_all(recoveryDir());
    writeBytes(recoveryDir(), "a file where the folder goes");
    testing::internal::CaptureStderr();
    type(QStringLiteral("x"));
    waitPastPause();
    // Fetched only to end the capture and keep the expected message out of the test's output.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(snapshotNotice().startsWith(noticeStart())) << snapshotNotice().toStdString();
    EXPECT_TRUE(bar()->isVisible()) << "the offer stays";
    EXPECT_TRUE(prompts.asked.empty());
}

// What earlier runs left: the bar.

NoteSnapshot leftBehind(const std::string &fileName, std::int64_t takenAt)
{
    using namespace std::string_literals;
    NoteSnapshot snapshot;
    snapshot.state.takenAt = takenAt;
    snapshot.state.fileName = fileName;
    snapshot.state.isAccepted = false;
    snapshot.state.selectedSection = 1;
    snapshot.state.loadedSection = 1;
    // The s suffix keeps the zero byte inside "a\0b"; a plain literal would end there. \xFF is not
    // valid UTF-8, so these lines must be kept as bytes.
    snapshot.sections = {TSection{"One", {"a\0b"s, ""}}, TSection{"Two", {"\xFF raw"}}};
    snapshot.state.editorText = {"unaccepted \xC3\xA9", "", "last"};
    return snapshot;
}

class RecoveryOffer : public RecoveryTest
{
protected:
    // Leaves two snapshots of ended runs, one of a run still going and a damaged one. Just the
    // first two may be offered, the later one first.
    void prepare() override
    {
        m_note = notePath("kept.qlet");
        m_newest = leaveSnapshot("99999999-5.snapshot", leftBehind(m_note, 2000000000));
        m_older = leaveSnapshot("99999998-5.snapshot", leftBehind("", 1000000000));
        // A run that is still going: this process under its own start.
        m_live = leaveSnapshot(snapshotFileName(Instance{thisInstance().pid, thisInstance().startToken}) + ".x", {});
        // The file ends up under this process's own snapshot name, and this process is plainly
        // still running.
        std::filesystem::rename(m_live, ourSnapshot());
        m_live = ourSnapshot();
        writeBytes(recoveryDir() + "/99999997-5.snapshot", "quillary-snapshot 2\ntaken 1");
        // Capturing starts here, before the window opens, because the complaint about the damaged
        // file comes while it does. SetUp fetches the text.
        testing::internal::CaptureStderr();
    }

    void SetUp() override
    {
        RecoveryTest::SetUp();
        // Our lines only; Qt's platform plugin has its own say.
        std::istringstream told(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(told, line);)
            if (line.rfind("quillary: ", 0) == 0)
                m_told += line + "\n";
    }

    std::string m_note, m_newest, m_older, m_live, m_told;
};

TEST_F(RecoveryOffer, OffersTheNewestEndedRunAndSkipsTheRest)
{
    ASSERT_TRUE(bar()->isVisible());
    // The time is formatted here as local time, so the test holds in any time zone. One older
    // snapshot waits: the running one and the damaged one are not counted.
    const std::string expected = "Unsaved changes were kept when Quillary last ended: " + m_note + ", "
        + QDateTime::fromSecsSinceEpoch(2000000000).toString(QStringLiteral("HH:mm:ss dd.MM.yyyy")).toStdString()
        + ", 2 sections. 1 older one waits.";
    EXPECT_EQ(barText().toStdString(), expected);
    // An exact match, so neither the running program's snapshot nor the older one may be reported
    // as skipped.
    EXPECT_EQ(m_told, "quillary: skipped " + recoveryDir() + "/99999997-5.snapshot: truncated snapshot\n");
    EXPECT_TRUE(exists(recoveryDir() + "/99999997-5.snapshot")) << "a damaged file is never removed unasked";
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(caption(), "Quillary -  [12:00:00 15.12.2026]") << "the fresh note is there as ever";
}

TEST_F(RecoveryOffer, RecoverOpensTheKeptNoteUnsavedAndBoundToItsFile)
{
    const NoteSnapshot kept = leftBehind(m_note, 2000000000);
    clickBar("btnRecover");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(document().sections(), kept.sections);
    EXPECT_EQ(document().currentFileName(), m_note);
    EXPECT_FALSE(document().isSaved());
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(list()->selectedIndex(), 1);
    EXPECT_EQ(document().loadedSection(), 1);
    EXPECT_EQ(editor()->textLines(), kept.state.editorText);
    // The star marks the unsaved note and the dots the unaccepted text.
    EXPECT_EQ(caption(), "Quillary - " + m_note + " [Two] * ...");
    EXPECT_FALSE(exists(m_newest)) << "taken over by this run";
    // Read without waiting for a pause: the leftover file is already gone, so this run's own
    // snapshot must hold the work by now.
    EXPECT_EQ(ourSnapshotContent().sections, kept.sections);
    EXPECT_TRUE(exists(m_older));

    // F4 and F2 write it where it came from.
    QTest::keyClick(editor(), Qt::Key_F4);
    QTest::keyClick(editor(), Qt::Key_F2);
    SectionList expected = kept.sections;
    expected[1].Lines = {"unaccepted \xC3\xA9", "", "last"};
    // Also shows that the zero byte and the invalid UTF-8 pass through snapshot, window and note
    // file unchanged.
    EXPECT_EQ(readNoteFile(m_note), expected);
    EXPECT_FALSE(exists(ourSnapshot())) << "saved: nothing left to keep";
}

// Recovering replaces the open note, so it first asks about unaccepted text as other commands do.
// Cancel leaves both works whole, the typed one and the one offered.
TEST_F(RecoveryOffer, RecoverOffersTheOpenNotesWorkFirstAndCancelKeepsItAndItsSnapshot)
{
    type(QStringLiteral("mine"));
    ASSERT_TRUE(snapshotAfterPause());
    prompts.yesNoCancelAnswers = {Answer::Cancel};
    clickBar("btnRecover");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(editorText(), "mine");
    EXPECT_EQ(ourSnapshotContent().state.editorText, std::vector<std::string>{"mine"});
    EXPECT_TRUE(exists(m_newest));

    // No gives up "mine"; from then on this run's snapshot holds the recovered note in its place.
    prompts.yesNoCancelAnswers = {Answer::No};
    clickBar("btnRecover");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(document().currentFileName(), m_note);
    EXPECT_EQ(ourSnapshotContent().sections, leftBehind(m_note, 2000000000).sections);
}

TEST_F(RecoveryOffer, DiscardAsksThenRemovesAndOffersTheNext)
{
    prompts.yesNoDefaultNoAnswers = {false};
    clickBar("btnDiscard");
    EXPECT_TRUE(exists(m_newest)) << "No keeps it";
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "yesnodefaultno");
    EXPECT_EQ(prompts.asked[0].caption, "Quillex");
    // The values are the path, the note, the time and the 2 sections that leftBehind makes.
    EXPECT_EQ(prompts.asked[0].text, discardQuestionText({m_newest, m_note, 2000000000, 2}));

    prompts.yesNoDefaultNoAnswers = {true};
    clickBar("btnDiscard");
    EXPECT_FALSE(exists(m_newest));
    EXPECT_TRUE(exists(m_older));
    ASSERT_TRUE(bar()->isVisible());
    // The older snapshot has no file name, so the bar calls it a new note.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Unsaved changes were kept when Quillary last ended: new note, ")));

    prompts.yesNoDefaultNoAnswers = {true};
    clickBar("btnDiscard");
    EXPECT_FALSE(exists(m_older));
    // The damaged file and the running program's snapshot are still in the folder, but neither is
    // offered, so the bar goes.
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(exists(m_live)) << "another run's snapshot is not ours to discard";
    EXPECT_EQ(document().sections().size(), 1u) << "the open note is untouched";
}

// Puts the decision off: nothing is removed and nothing is asked.
TEST_F(RecoveryOffer, LaterHidesTheBarAndKeepsEveryFile)
{
    clickBar("btnLater");
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(exists(m_newest));
    EXPECT_TRUE(exists(m_older));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(RecoveryOffer, ADamagedSnapshotAtRecoverIsAnErrorAndChangesNothing)
{
    // The offer read the head alone: a fault past it shows now.
    std::string altered = writeSnapshot(leftBehind(m_note, 2000000000));
    // Changes one letter and no lengths, so the file still reads as complete and the checksum
    // alone gives it away.
    altered[altered.find("unaccepted")] = 'U';
    const struct {
        std::string bytes;
        std::string error;
    } damaged[] = {{"quillary-snapshot 1\n", "truncated snapshot"}, {altered, "checksum does not match"}};
    // Both faults are made after the bar has come up, so the offer stands while the file behind it
    // changes.
    for (const auto &file : damaged) {
        writeBytes(m_newest, file.bytes);
        // Cleared in each round, so that errors() holds the current file's message alone.
        prompts.asked.clear();
        clickBar("btnRecover");
        EXPECT_EQ(prompts.errors(), std::vector<std::string>{m_newest + ": " + file.error + "."});
        EXPECT_TRUE(exists(m_newest));
        EXPECT_TRUE(bar()->isVisible());
        EXPECT_EQ(document().sections().size(), 1u);
        EXPECT_TRUE(document().isSaved());
    }
}

// The editor's text as a snapshot keeps it.

struct EditorTextCase {
    std::string name;
    // One string for each line without its break; a text that ends in a break therefore ends in an
    // empty string.
    std::vector<std::string> text;
};

class EditorTextRoundTrip : public RecoveryTest, public testing::WithParamInterface<EditorTextCase>
{
};

// Restoring goes straight to the editor, without a snapshot file, so a difference here lies in the
// editor's own conversion.
TEST_P(EditorTextRoundTrip, RestoredTextReadsBackTheSame)
{
    editor()->restoreText(GetParam().text);
    EXPECT_EQ(editor()->textLines(), GetParam().text);
    EXPECT_FALSE(document().isAccepted()) << "a restored text is an edit";
}

// The literal for the non-breaking space is split because b is a hex digit and would be read as
// part of the escape. E2 80 A9 and E2 80 A8 are the Unicode paragraph and line separators, which
// must come back as characters within a line and not as breaks. The wrapped line must stay one
// line, since wrapping is display and not text.
INSTANTIATE_TEST_SUITE_P(
    Recovery, EditorTextRoundTrip,
    testing::Values(EditorTextCase{"empty_editor", {""}}, EditorTextCase{"one_line", {"one"}},
                    EditorTextCase{"ends_with_a_line_break", {"one", ""}},
                    EditorTextCase{"empty_lines_between", {"", "two", "", ""}},
                    EditorTextCase{"non_breaking_space", {"a\xC2\xA0" "b"}},
                    EditorTextCase{"nul_and_invalid_bytes", {std::string("a\0b", 3), "\xFF\xC3("}},
                    EditorTextCase{"paragraph_separator_bytes", {"x\xE2\x80\xA9y", "\xE2\x80\xA8"}},
                    EditorTextCase{"long_line_that_wraps", {std::string(5000, 'w')}}),
    RowName());

TEST_F(RecoveryTest, TypedTextIsReadAsTheUserSeesIt)
{
    type(QStringLiteral("first\nsecond\n"));
    // A lone space on the last line must come back as a plain space, neither trimmed nor turned
    // into a non-breaking one.
    QTest::keyClick(editor(), Qt::Key_Space);
    EXPECT_EQ(editor()->textLines(), (std::vector<std::string>{"first", "second", " "}));
}

} // namespace
} // namespace quillary
