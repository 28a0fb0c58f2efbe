// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery snapshot written in the background: the note as it stood at
// the pause, never left behind or brought back by a write that was overtaken,
// failures told once. The copy of the process that writes is held at a gate
// of the test's, so that everything happens while it is at work.
#include "../support/tablerows.h"
#include "document/recoveryfolder.h"
#include "window/recoverykeeper.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace quillary {
namespace {

// Both ends of a pipe, held by the test and, after a fork, by the copy.
class Pipe
{
public:
    Pipe() { ::pipe2(m_ends, O_CLOEXEC); }
    ~Pipe()
    {
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    int readEnd() const { return m_ends[0]; }
    int writeEnd() const { return m_ends[1]; }

private:
    int m_ends[2] = {-1, -1};
};

// Runs the event loop until `done` holds; false when it never does.
bool eventually(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

class KeeperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_stateHome.isValid());
        const char *old = std::getenv("XDG_STATE_HOME");
        m_oldStateHome = old ? old : "";
        ::setenv("XDG_STATE_HOME", m_stateHome.path().toLocal8Bit().constData(), 1);
        ::fcntl(m_reached.readEnd(), F_SETFL, O_NONBLOCK);
        m_state.fileName = "/notes/before.qlet";
        m_keeper = std::make_unique<RecoveryKeeper>(
            RecoveryKeeper::Source{[] { return true; }, [this] { return m_state; }, [this] { return editorText(); },
                                   [this]() -> const SectionList & { return m_sections; }},
            0);
    }

    void TearDown() override
    {
        m_keeper.reset();
        ::setenv("XDG_STATE_HOME", m_oldStateHome.c_str(), 1);
    }

    // What the editor holds; in a copy of the process, first tells the test
    // it is there and waits at the gate when `m_gated`, then fails as `m_fail` says.
    std::vector<std::string> editorText()
    {
        if (::getpid() != m_testProcess) {
            [[maybe_unused]] const ssize_t told = ::write(m_reached.writeEnd(), "r", 1);
            char byte = 0;
            if (m_gated)
                [[maybe_unused]] const ssize_t opened = ::read(m_gate.readEnd(), &byte, 1);
            if (m_fail)
                m_fail();
        }
        return m_text;
    }

    // How many copies have reached the editor's text so far.
    int reached()
    {
        char bytes[16];
        for (ssize_t n; (n = ::read(m_reached.readEnd(), bytes, sizeof bytes)) > 0;)
            m_reachedCount += int(n);
        return m_reachedCount;
    }

    // Lets `copies` copies past the gate.
    void openGate(int copies = 1)
    {
        for (int i = 0; i < copies; ++i)
            [[maybe_unused]] const ssize_t opened = ::write(m_gate.writeEnd(), "g", 1);
    }

    // The snapshot after the next pause, written to the end.
    void writeAfterPause()
    {
        const int before = reached();
        m_keeper->noteChanged();
        ASSERT_TRUE(eventually([&] { return reached() > before; }));
        ASSERT_TRUE(eventually([&] { return !m_keeper->writing(); }));
    }

    std::string ourSnapshot() const
    {
        return m_stateHome.path().toStdString() + "/quillary/recovery/" + snapshotFileName(thisInstance());
    }
    std::optional<NoteSnapshot> snapshot() const
    {
        if (!std::filesystem::exists(ourSnapshot()))
            return std::nullopt;
        return readSnapshotFile(ourSnapshot());
    }
    std::optional<std::vector<std::string>> snapshotText() const
    {
        const std::optional<NoteSnapshot> kept = snapshot();
        return kept ? std::optional(kept->state.editorText) : std::nullopt;
    }

    NoteState m_state;
    SectionList m_sections{TSection{"A", {"a"}}};
    std::vector<std::string> m_text{"before"};
    bool m_gated = true;
    std::function<void()> m_fail;
    std::unique_ptr<RecoveryKeeper> m_keeper;

private:
    const pid_t m_testProcess = ::getpid();
    QTemporaryDir m_stateHome;
    std::string m_oldStateHome;
    Pipe m_reached, m_gate;
    int m_reachedCount = 0;
};

TEST_F(KeeperTest, ASnapshotHoldsTheNoteAsAtThePauseWhileTheWindowGoesOn)
{
    m_keeper->noteChanged();
    ASSERT_TRUE(eventually([&] { return reached() == 1; }));
    EXPECT_TRUE(m_keeper->writing());
    EXPECT_FALSE(snapshot()) << "written before the window went on";

    // The user goes on typing, and pauses again while the first is written.
    m_text = {"typed after"};
    m_sections[0].Lines = {"accepted after"};
    m_state.fileName = "/notes/after.qlet";
    m_keeper->noteChanged();
    QTest::qWait(20);
    openGate();
    ASSERT_TRUE(eventually([&] { return reached() == 2; })) << "the second pause writes after the first";
    const std::optional<NoteSnapshot> first = snapshot();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state.editorText, std::vector<std::string>{"before"});
    EXPECT_EQ(first->sections, (SectionList{TSection{"A", {"a"}}}));
    EXPECT_EQ(first->state.fileName, "/notes/before.qlet");

    openGate();
    ASSERT_TRUE(eventually([&] { return !m_keeper->writing(); }));
    const std::optional<NoteSnapshot> second = snapshot();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->state.editorText, std::vector<std::string>{"typed after"});
    EXPECT_EQ(second->sections, m_sections);
    EXPECT_EQ(second->state.fileName, "/notes/after.qlet");
}

// What ends a snapshot being written, and what is kept after it.
struct OvertakeCase {
    std::string name;
    std::function<void(KeeperTest &test, RecoveryKeeper &keeper)> act;
    std::optional<std::vector<std::string>> kept; // the snapshot's text, none for no snapshot
};

class Overtaken : public KeeperTest, public testing::WithParamInterface<OvertakeCase>
{
public:
    // Leaves a snapshot of another run holding `text`; returns its path.
    std::string leaveOther(const std::vector<std::string> &text)
    {
        const std::string path = std::filesystem::path(ourSnapshot()).parent_path().string() + "/99999999-1.snapshot";
        NoteState state;
        state.editorText = text;
        writeSnapshotFile(path, state, {TSection{"recovered", {}}});
        return path;
    }
    void setText(const std::vector<std::string> &text) { m_text = text; }
};

TEST_P(Overtaken, NothingOvertakenLandsLater)
{
    openGate();
    writeAfterPause(); // an older snapshot is there
    ASSERT_EQ(snapshotText(), std::vector<std::string>{"before"});
    m_text = {"overtaken"};
    m_keeper->noteChanged();
    ASSERT_TRUE(eventually([&] { return reached() == 2; }));

    GetParam().act(*this, *m_keeper);
    EXPECT_FALSE(m_keeper->writing()) << "the overtaken write goes on";
    EXPECT_EQ(snapshotText(), GetParam().kept) << "at once";

    // Whatever still waits at the gate may go on now.
    openGate(3);
    QTest::qWait(50);
    ASSERT_TRUE(eventually([&] { return !m_keeper->writing(); }));
    EXPECT_EQ(snapshotText(), GetParam().kept) << "later";
}

INSTANTIATE_TEST_SUITE_P(
    Keeper, Overtaken,
    testing::Values(OvertakeCase{"discard_leaves_no_snapshot",
                                 [](KeeperTest &, RecoveryKeeper &keeper) { keeper.discard(); }, std::nullopt},
                    OvertakeCase{"write_now_keeps_the_latest_at_once",
                                 [](KeeperTest &test, RecoveryKeeper &keeper) {
                                     static_cast<Overtaken &>(test).setText({"at the end"});
                                     keeper.writeNow();
                                 },
                                 std::vector<std::string>{"at the end"}},
                    OvertakeCase{"adopt_keeps_the_recovered_note",
                                 [](KeeperTest &test, RecoveryKeeper &keeper) {
                                     auto &overtaken = static_cast<Overtaken &>(test);
                                     overtaken.setText({"recovered"});
                                     keeper.adopt(overtaken.leaveOther({"recovered"}));
                                 },
                                 std::vector<std::string>{"recovered"}}),
    RowName());

// A snapshot that cannot be written in the background.
struct FailureCase {
    std::string name;
    std::function<void()> fail; // in the copy that writes
    std::string reason;         // what the reason told starts with
};

class Failures : public KeeperTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(Failures, AreToldOnceUntilAWriteSucceedsAgain)
{
    m_gated = false;
    QSignalSpy told(m_keeper.get(), &RecoveryKeeper::writeFailed);
    QSignalSpy workAgain(m_keeper.get(), &RecoveryKeeper::writesWorkAgain);
    testing::internal::CaptureStderr();
    m_fail = GetParam().fail;
    writeAfterPause();
    writeAfterPause();
    m_fail = nullptr;
    writeAfterPause();
    m_fail = GetParam().fail;
    writeAfterPause();
    const std::string lines = testing::internal::GetCapturedStderr();

    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(workAgain.size(), 1);
    const QString expected = QStringLiteral("Cannot keep recovery snapshots in ")
        + QString::fromStdString(recoveryFolderPath()) + ": " + QString::fromStdString(GetParam().reason);
    EXPECT_TRUE(told[0][0].toString().startsWith(expected)) << told[0][0].toString().toStdString();
    EXPECT_EQ(told[1][0], told[0][0]);
    const std::string line = "quillary: " + expected.toStdString();
    EXPECT_EQ(lines.find(line), 0u) << lines;
    EXPECT_NE(lines.find("\n" + line), std::string::npos) << lines;
    EXPECT_EQ(snapshotText(), std::vector<std::string>{"before"}) << "the snapshot that succeeded stays";
}

INSTANTIATE_TEST_SUITE_P(
    Keeper, Failures,
    testing::Values(FailureCase{"writer_throws", [] { throw std::runtime_error("no memory for the text"); },
                                "no memory for the text"},
                    FailureCase{"writer_is_killed", [] { ::raise(SIGKILL); },
                                "the writing process was ended by signal 9"}),
    RowName());

} // namespace
} // namespace quillary
