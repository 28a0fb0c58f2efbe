// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/recoveryfolder.h"

#include "../support/filebytes.h"
#include "../support/snapshotbytes.h"
#include "../support/tablerows.h"
#include "disktest.h"

#include <gtest/gtest.h>

#include <set>

namespace quillary {
namespace {

// Checks the life of a snapshot file: its name made from a process instance, its write and read,
// and the offer of it once the run that wrote it has ended. Tables drive the name and summary
// tests, while the others write files by hand into the recovery folder below the fixture's state
// home. Those tests call recoveryFolder() first, since it makes the folder they write into.
// Reading happens at two depths, a summary taken from the head and a full read, and the tests pin
// which damage each depth notices.
struct NameCase {
    std::string name;
    std::string fileName;
    std::optional<Instance> instance;
};

class SnapshotFileNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(SnapshotFileNames, NameTheInstanceOrNothing)
{
    EXPECT_EQ(instanceOfSnapshotFile(GetParam().fileName), GetParam().instance);
    // Only an accepted name is turned back, which makes the two functions inverses. A pid of 0123
    // would come back as "123-987654.snapshot", another file, so a leading zero has to be refused.
    if (GetParam().instance) {
        EXPECT_EQ(snapshotFileName(*GetParam().instance), GetParam().fileName);
    }
}

// The 19 digits of the overlong pid still fit a signed 64-bit integer, so a parse that only
// watches for 64-bit overflow would let that row through.
INSTANTIATE_TEST_SUITE_P(
    Recovery, SnapshotFileNames,
    testing::Values(NameCase{"pid_and_start", "1234-987654.snapshot", Instance{1234, "987654"}},
                    NameCase{"start_token_zero", "7-0.snapshot", Instance{7, "0"}},
                    NameCase{"other_suffix", "1234-987654.snap", std::nullopt},
                    NameCase{"suffix_only", ".snapshot", std::nullopt},
                    NameCase{"no_start_token", "1234.snapshot", std::nullopt},
                    NameCase{"empty_start_token", "1234-.snapshot", std::nullopt},
                    NameCase{"letters_in_the_pid", "12a4-987654.snapshot", std::nullopt},
                    NameCase{"leading_zero_pid", "0123-987654.snapshot", std::nullopt},
                    NameCase{"negative_pid", "-5-987654.snapshot", std::nullopt},
                    NameCase{"pid_too_long", "1234567890123456789-1.snapshot", std::nullopt},
                    NameCase{"a_note_file", "note.qlet", std::nullopt}),
    RowName());

TEST(RunningInstances, ThisProcessRunsAnotherStartOrAFreePidDoesNot)
{
    const Instance self = thisInstance();
    EXPECT_TRUE(isRunning(self));
    // "0" is a token that file names accept, so this makes sure the running process did not merely
    // get that value.
    EXPECT_NE(self.startToken, "0");
    // The pid is alive here and only the token differs, so a check of the pid alone would fail.
    // Pids are reused, and a later process must not pass for the run that left a snapshot.
    EXPECT_FALSE(isRunning(Instance{self.pid, self.startToken + "1"})) << "same pid, another start";
    // Linux caps pid_max at 4194304, far below this number.
    EXPECT_FALSE(isRunning(Instance{99999999, self.startToken})) << "a pid beyond any pid_max";
}

// The sections are equal copies because the tests look only at their count. The editor text
// "typed" is what a later test searches for in the written bytes to alter them.
NoteSnapshot snapshotTakenAt(std::int64_t takenAt, const std::string &fileName, std::size_t sections)
{
    NoteSnapshot snapshot;
    snapshot.state.takenAt = takenAt;
    snapshot.state.fileName = fileName;
    snapshot.sections.assign(sections, TSection{"name", {"line"}});
    snapshot.state.editorText = {"typed"};
    return snapshot;
}

void keep(const std::string &path, const NoteSnapshot &snapshot)
{
    writeSnapshotFile(path, snapshot.state, snapshot.sections);
}

class RecoveryFolderTest : public DiskTest
{
protected:
    // Built from the state home rather than by calling recoveryFolder(), so it creates nothing and
    // gives the tests an expected path of their own.
    std::string folder() const { return m_stateHome + "/quillary/recovery"; }
    std::string inFolder(const std::string &name) const { return folder() + "/" + name; }
};

TEST_F(RecoveryFolderTest, IsMadePrivateInTheStateFolder)
{
    EXPECT_EQ(recoveryFolder(), folder());
    // The mask drops the file type bits, leaving the permissions: all for the owner, none for
    // group and others.
    EXPECT_EQ(statOf(folder()).st_mode & 0777, 0700u);
    EXPECT_EQ(recoveryFolder(), folder()) << "an existing folder is used as it is";
}

TEST_F(RecoveryFolderTest, AFileInItsPlaceIsAnError)
{
    ::mkdir(stateFolder().c_str(), 0700);
    // mkdir reports EEXIST for a file as well as for a folder, so ENOTDIR shows that the two are
    // told apart.
    writeBytes(folder(), "not a folder");
    EXPECT_EQ(ioErrorOf([] { recoveryFolder(); }).code(), ENOTDIR);
}

TEST_F(RecoveryFolderTest, SnapshotFileRoundTripAndRefusal)
{
    recoveryFolder();
    const NoteSnapshot snapshot = snapshotTakenAt(42, "/x/note.qlet", 2);
    writeSnapshotFile(inFolder("1-1.snapshot"), snapshot.state, snapshot.sections);
    EXPECT_EQ(readSnapshotFile(inFolder("1-1.snapshot")), snapshot);

    // The text ends inside the second line, without its newline. The 4 might be the start of 42,
    // so it must not be taken for a whole number.
    writeBytes(inFolder("2-1.snapshot"), "quillary-snapshot 2\ntaken 4");
    try {
        readSnapshotFile(inFolder("2-1.snapshot"));
        // Without this the test would pass when nothing is thrown.
        ADD_FAILURE() << "a truncated snapshot was read";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), inFolder("2-1.snapshot") + ": truncated snapshot");
    }
}

TEST_F(RecoveryFolderTest, OffersSnapshotsOfEndedRunsNewestFirstAndSkipsTheRest)
{
    recoveryFolder();
    keep(inFolder("100-5.snapshot"), snapshotTakenAt(1000, "/old.qlet", 1));
    keep(inFolder("200-5.snapshot"), snapshotTakenAt(3000, "", 3));
    keep(inFolder("300-5.snapshot"), snapshotTakenAt(2000, "/live.qlet", 1));
    keep(inFolder("400-5.snapshot"), snapshotTakenAt(2500, "/middle.qlet", 2));
    // Its time of 9000 is the highest, so it would lead the offers if the three missing bytes went
    // unnoticed.
    const std::string corrupt = writeSnapshot(snapshotTakenAt(9000, "/cut.qlet", 1));
    writeBytes(inFolder("500-5.snapshot"), corrupt.substr(0, corrupt.size() - 3));
    writeBytes(inFolder("notes.txt"), "someone else's file");
    // Neither offered nor reported: the list of skipped files below does not hold it.
    writeBytes(inFolder(".300-5.snapshot.0123456789ab.tmp"), "a save on its way");

    // Stands in for isRunning, so the pids in the file names need no live processes. The snapshot
    // of pid 300 is passed over without a report.
    const std::set<long> runningPids = {300};
    std::vector<std::string> skipped;
    const std::vector<SnapshotOffer> offers = staleSnapshots(
        folder(), [&](const Instance &i) { return runningPids.count(i.pid) > 0; },
        [&](const std::string &line) { skipped.push_back(line); });

    // Five snapshot files less the live one and the cut one leave three. Their times run 3000,
    // 2500, 1000, an order that neither the names nor the order of writing would give.
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].path, inFolder("200-5.snapshot"));
    EXPECT_EQ(offers[0].fileName, "");
    EXPECT_EQ(offers[0].takenAt, 3000);
    EXPECT_EQ(offers[0].sectionCount, 3u);
    EXPECT_EQ(offers[1].path, inFolder("400-5.snapshot"));
    EXPECT_EQ(offers[2].path, inFolder("100-5.snapshot"));
    EXPECT_EQ(offers[2].fileName, "/old.qlet");

    // A folder lists its entries in no fixed order, so the reports are sorted before they are
    // compared.
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"skipped " + inFolder("500-5.snapshot") + ": truncated snapshot",
                                                 "skipped " + inFolder("notes.txt") + ": not a snapshot file name"}));
    // Five snapshots, notes.txt and the temporary file.
    EXPECT_EQ(entriesOf(folder()).size(), 7u) << "nothing is removed";
}

// Start-up offers a snapshot on what its head says; the rest is checked
// when it is recovered.
TEST_F(RecoveryFolderTest, OffersFromTheHeadAndChecksTheRestOnlyWhenRead)
{
    recoveryFolder();
    const NoteSnapshot snapshot = snapshotTakenAt(42, "/x/note.qlet", 2);
    std::string bytes = writeSnapshot(snapshot);
    // One byte is swapped for another, so the length stays the same and only the checksum can
    // tell.
    bytes[bytes.rfind("typed")] = 'T';
    writeBytes(inFolder("1-1.snapshot"), bytes);

    EXPECT_EQ(readSnapshotSummaryFile(inFolder("1-1.snapshot")), (SnapshotSummary{42, "/x/note.qlet", 2}));
    // Any report of a skipped file fails the test, as the altered file has to be offered here.
    const std::vector<SnapshotOffer> offers = staleSnapshots(
        folder(), [](const Instance &) { return false; }, [](const std::string &line) { ADD_FAILURE() << line; });
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].fileName, "/x/note.qlet");
    try {
        readSnapshotFile(inFolder("1-1.snapshot"));
        ADD_FAILURE() << "an altered snapshot was read";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(std::string(error.what()), inFolder("1-1.snapshot") + ": checksum does not match");
    }
}

struct SummaryFileCase {
    std::string name;
    NoteSnapshot snapshot;
    // Turns the bytes of today's writer into those the file holds, which lets one row store the
    // older format.
    std::function<std::string(const std::string &bytes)> asLeft;
};

class SnapshotSummaryFile : public RecoveryFolderTest, public testing::WithParamInterface<SummaryFileCase>
{
};

TEST_P(SnapshotSummaryFile, TellsTheTimeTheNoteAndItsSections)
{
    recoveryFolder();
    const NoteSnapshot &snapshot = GetParam().snapshot;
    writeBytes(inFolder("1-1.snapshot"), GetParam().asLeft(writeSnapshot(snapshot)));
    EXPECT_EQ(readSnapshotSummaryFile(inFolder("1-1.snapshot")),
              (SnapshotSummary{snapshot.state.takenAt, snapshot.state.fileName, snapshot.sections.size()}));
    // The full read has to agree with the summary, also for the first version.
    EXPECT_EQ(readSnapshotFile(inFolder("1-1.snapshot")), snapshot);
}

// The name of 200001 bytes is far beyond PATH_MAX. It is only text stored in the head and is never
// opened as a path.
INSTANTIATE_TEST_SUITE_P(
    Recovery, SnapshotSummaryFile,
    testing::Values(
        SummaryFileCase{"this_version", snapshotTakenAt(7, "/a.qlet", 3), [](const std::string &b) { return b; }},
        // Read in pieces until the head is whole.
        SummaryFileCase{"head_longer_than_a_piece", snapshotTakenAt(7, "/" + std::string(200000, 'n'), 1),
                        [](const std::string &b) { return b; }},
        SummaryFileCase{"first_version", snapshotTakenAt(9, "/old.qlet", 2),
                        [](const std::string &b) { return firstVersion(partsOf(b)); }}),
    RowName());

TEST_F(RecoveryFolderTest, ASnapshotOfThisRunIsNeverOffered)
{
    recoveryFolder();
    keep(inFolder(snapshotFileName(thisInstance())), snapshotTakenAt(1, "", 1));
    // One more digit keeps the file name valid but makes the token another one, as after a reuse
    // of the pid.
    const Instance reused{thisInstance().pid, thisInstance().startToken + "0"};
    keep(inFolder(snapshotFileName(reused)), snapshotTakenAt(2, "", 1));
    const std::vector<SnapshotOffer> offers =
        staleSnapshots(folder(), isRunning, [](const std::string &line) { ADD_FAILURE() << line; });
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].path, inFolder(snapshotFileName(reused))) << "same pid, another start: that run ended";
}

} // namespace
} // namespace quillary
