// SPDX-License-Identifier: GPL-3.0-or-later
// Saving where a plain rename would lose something: files rewritten in
// place, shared folders, leftovers of interrupted saves, long paths, and
// files that are no regular files at all.
#include "disktest.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "document/notefile.h"
#include "document/notefileio.h"
#include "fileio/fileread.h"
#include "fileio/safewrite.h"
#include "placement/inifile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quillary;
using Names = std::vector<std::string>;

// Saves over existing files under awkward conditions and checks that the new content arrives or
// the old bytes survive, with no temporary file left behind. Each table row sets up one condition
// in the fixture's folder, saves, then compares bytes, folder entries and often the inode. A
// second hard link is the usual way to force a rewrite in place, during which the old bytes are
// held as a copy in the state folder. So that folder is checked too: empty after a success,
// holding one copy when the note could not be restored. Saves that may hang, get killed or run as
// another user happen in a child process, and rows needing rights the machine does not give are
// skipped.
const std::string kOldNote = "old note\r\n% ====\r\n";

// ---- rewriting in place -----------------------------------------------------

struct FullDiskInPlaceCase {
    const char *name;
    // Writes the old note at the path given and returns its bytes.
    std::string (*writeOld)(const std::string &path);
    bool copyKept; // the old bytes could not be put back
};

class FullDiskInPlace : public DiskTest, public testing::WithParamInterface<FullDiskInPlaceCase> {};

TEST_P(FullDiskInPlace, PutsTheOldBytesBackOrKeepsThemInTheStateFolder)
{
    const FullDiskInPlaceCase &c = GetParam();
    makeFolder("small");
    // 64 KiB hold the old note but not bigNote(), so the save runs out of space halfway. Only
    // "small" is mounted this way, which leaves the state folder room for the copy.
    if (!mountSmallDisk(path("small"), 64 * 1024))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
    const std::string target = path("small/a.qlet");
    const std::string old = c.writeOld(target);
    // A rename would give a.qlet a new inode and leave b.qlet with the old content, so a note with
    // two links is rewritten in place.
    ASSERT_EQ(::link(target.c_str(), path("small/b.qlet").c_str()), 0);

    const IoError e = ioErrorOf([&] { saveNoteFile(target, bigNote()); });

    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_EQ(entriesOf(path("small")), (Names{"a.qlet", "b.qlet"}));
    // Even after a failed save both names must still lead to the same file.
    EXPECT_EQ(statOf(target).st_ino, statOf(path("small/b.qlet")).st_ino);
    const Names kept = entriesOf(stateFolder());
    if (c.copyKept) {
        ASSERT_EQ(kept.size(), 1u);
        const std::string copy = stateFolder() + "/" + kept[0];
        // The name of the copy is not known beforehand, so it is taken from the folder. The
        // message has to give the full path, as the user has no other hint where the old content
        // went.
        EXPECT_EQ(std::string(e.what()), "I/O error 28. The previous content is kept in " + copy);
        EXPECT_EQ(readBytes(copy), old);
    } else {
        EXPECT_STREQ(e.what(), "I/O error 28");
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(readBytes(path("small/b.qlet")), old);
        EXPECT_EQ(kept, Names{});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FullDiskInPlace, testing::Values(
    FullDiskInPlaceCase{"old_bytes_put_back",
                        [](const std::string &p) {
                            writeBytes(p, kOldNote);
                            return kOldNote;
                        },
                        false},
    // Putting back a file with a hole needs space the new bytes took.
    FullDiskInPlaceCase{"sparse_old_file_kept_in_state_folder",
                        [](const std::string &p) {
                            const std::string tail = "tail\r\n% ====\r\n";
                            const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                            // The hole is 1048576 bytes and the tail 14, so the file reads as
                            // 1048590 bytes while only the tail takes up space. That is how it
                            // fits on a disk of 64 KiB.
                            const off_t hole = 1 << 20;
                            const bool written = fd >= 0 && ::pwrite(fd, tail.data(), tail.size(), hole) == ssize_t(tail.size());
                            ::close(fd);
                            // If the file could not be made, this text does not match its content,
                            // so the row cannot pass by accident.
                            return written ? std::string(std::size_t(hole), '\0') + tail : std::string("not written");
                        },
                        true}),
    RowName());

struct CopyStepCase {
    const char *name;
    // Makes the state folder unusable; false where this machine cannot.
    bool (*breakStateFolder)(DiskTest &test);
    int code;
    const char *message;
};

class CopyStepFails : public DiskTest, public testing::WithParamInterface<CopyStepCase> {};

// A rewrite in place destroys the old bytes as it goes, so the copy has to be complete before the
// first byte of the note changes. When the copy fails, the save must fail with that error and
// leave both links as they were.
TEST_P(CopyStepFails, LeavesTheNoteUntouched)
{
    const CopyStepCase &c = GetParam();
    // The old note is the big one here because it is the old content that gets copied: it has to
    // overflow the 64 KiB state home of the "state_folder_full" row.
    const std::string old = writeNote(bigNote());
    writeBytes(path("a.qlet"), old);
    ASSERT_EQ(::link(path("a.qlet").c_str(), path("b.qlet").c_str()), 0);
    // The row holds a plain function pointer, which cannot capture anything, so the fixture is
    // handed over as an argument.
    if (!c.breakStateFolder(*this))
        GTEST_SKIP() << "cannot make this fault here (needs mount rights)";

    const IoError e = ioErrorOf([&] { saveNoteFile(path("a.qlet"), sampleNote()); });

    EXPECT_EQ(e.code(), c.code);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(readBytes(path("a.qlet")), old);
    EXPECT_EQ(readBytes(path("b.qlet")), old);
    EXPECT_EQ(entriesOf(m_folder), (Names{"a.qlet", "b.qlet"}));
    // A copy that was begun and then failed must not stay behind.
    EXPECT_EQ(entriesOf(stateFolder()), Names{});
}

INSTANTIATE_TEST_SUITE_P(Table, CopyStepFails, testing::Values(
    CopyStepCase{"state_folder_read_only",
                 [](DiskTest &t) {
                     // The folder is made first, since nothing can be created once the mount is
                     // read-only. The failure then comes from writing the copy.
                     return ::mkdir(t.stateFolder().c_str(), 0700) == 0 && t.mountReadOnly(t.m_stateHome);
                 },
                 EROFS, "File access denied"},
    CopyStepCase{"state_folder_full",
                 [](DiskTest &t) { return t.mountSmallDisk(t.m_stateHome, 64 * 1024); },
                 ENOSPC, "I/O error 28"},
    CopyStepCase{"state_home_is_a_file",
                 [](DiskTest &t) {
                     // The state home now names a regular file, and every path below a file fails
                     // with ENOTDIR.
                     const std::string file = t.m_stateHome + "/file";
                     writeBytes(file, "");
                     return ::setenv("XDG_STATE_HOME", file.c_str(), 1) == 0;
                 },
                 ENOTDIR, "Invalid filename"}),
    RowName());

struct KilledCase {
    const char *name;
    bool hardLinked;
};

class KilledWhileSaving : public DiskTest, public testing::WithParamInterface<KilledCase> {};

// Covers both ways of saving. With a single link the note is still whole after the kill, while
// with two links it may be half written and only the copy is sure to hold the old bytes.
TEST_P(KilledWhileSaving, LeavesTheOldBytesSomewhereAndNoTemporary)
{
    const KilledCase &c = GetParam();
    writeBytes(path("a.qlet"), kOldNote);
    Names names{"a.qlet"};
    if (c.hardLinked) {
        ASSERT_EQ(::link(path("a.qlet").c_str(), path("b.qlet").c_str()), 0);
        names.push_back("b.qlet");
    }

    // SIGKILL cannot be caught and would take the test runner with it, hence the child.
    const ChildOutcome outcome = runInChild([&] {
        // The kill comes after bytes were handed to the sink and before the callback returns, so
        // no closing step of the save gets to run.
        writeFileSafelyFrom(path("a.qlet"), [](const ByteSink &sink) {
            sink("new bytes that replace the old");
            ::raise(SIGKILL);
        });
        return std::string("saved");
    });

    EXPECT_FALSE(outcome.finished) << outcome.report;
    // No clean-up can run after SIGKILL, so a temporary file that already had a name in this
    // folder would show up here.
    EXPECT_EQ(entriesOf(m_folder), names);
    const Names kept = entriesOf(stateFolder());
    if (c.hardLinked) {
        // The note itself was being overwritten; its old bytes wait in the state folder.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readBytes(stateFolder() + "/" + kept[0]), kOldNote);
    } else {
        EXPECT_EQ(readBytes(path("a.qlet")), kOldNote);
        EXPECT_EQ(kept, Names{});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWhileSaving, testing::Values(
    KilledCase{"replaced_by_rename", false},
    KilledCase{"rewritten_in_place", true}),
    RowName());

// ---- folders shared with other users ----------------------------------------

struct SharedFolderCase {
    const char *name;
    mode_t folderMode;
};

class SharedFolder : public DiskTest, public testing::WithParamInterface<SharedFolderCase> {};

// Root owns the folder and the note, and the save is made by a user who may write the note but
// does not own it. A file put in its place would belong to that user, so the bytes have to go into
// the existing file.
TEST_P(SharedFolder, AnotherUsersWritableFileIsSavedAndKeepsItsOwner)
{
    const SharedFolderCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    // Lets the other user pass through the test folder to reach "shared".
    ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
    // The other user must be able to create the state folder that holds the copy during the
    // rewrite.
    ASSERT_EQ(::chown(m_stateHome.c_str(), kNobody, kNobody), 0);
    makeFolder("shared");
    ASSERT_EQ(::chmod(path("shared").c_str(), c.folderMode), 0);
    const std::string target = path("shared/n.qlet");
    writeBytes(target, kOldNote);
    // Set apart from the creation of the file, because the umask would have cleared the write bits
    // for group and others.
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const ino_t inode = statOf(target).st_ino;

    EXPECT_EQ(outcomeInChild([&] { saveNoteFile(target, sampleNote()); }, true), "ok");

    EXPECT_EQ(readBytes(target), writeNote(sampleNote()));
    const struct stat st = statOf(target);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    // The wider mask takes in the setuid, setgid and sticky bits, so none of these may appear
    // either.
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    // The same inode proves that the note was rewritten and not replaced by a file with matching
    // owner and mode.
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(entriesOf(path("shared")), Names{"n.qlet"});
    // The copy of the old bytes is gone once the save has succeeded.
    EXPECT_EQ(entriesOf(stateFolder()), Names{});
}

INSTANTIATE_TEST_SUITE_P(Table, SharedFolder, testing::Values(
    // Only the owner may replace a file in a sticky folder.
    SharedFolderCase{"sticky_folder", 01777},
    // Anyone may replace it here, but a replacement would be ours.
    SharedFolderCase{"open_folder", 0777}),
    RowName());

using AppendOnlyFolder = DiskTest;

// Nothing there may be replaced or removed, so no temporary file may be made.
TEST_F(AppendOnlyFolder, NoteIsRewrittenInPlaceWithNothingBeside)
{
    makeFolder("log");
    const std::string target = path("log/n.qlet");
    writeBytes(target, kOldNote);
    const ino_t inode = statOf(target).st_ino;
    // The flag is put on the folder alone: its entries become fixed, but the bytes of the note
    // inside can still be overwritten.
    if (!makeAppendOnly(path("log")))
        GTEST_SKIP() << "cannot make a folder append-only here (chattr +a needs root on ext4 or tmpfs)";

    saveNoteFile(target, sampleNote());

    EXPECT_EQ(readBytes(target), writeNote(sampleNote()));
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_EQ(entriesOf(path("log")), Names{"n.qlet"});
    EXPECT_EQ(entriesOf(stateFolder()), Names{});
}

// ---- leftovers of interrupted saves -------------------------------------------

enum class EntryKind { File, Folder, Symlink };

struct LeftoverCase {
    const char *name;
    const char *entry;
    EntryKind kind;
    bool otherOwner;
    bool older; // than this process
    bool removed;
};

class Leftover : public DiskTest, public testing::WithParamInterface<LeftoverCase> {};

// Places one entry beside the note, saves the note, and looks whether the save swept the entry
// away. The note has to be saved correctly either way.
TEST_P(Leftover, OnlyOurOwnStaleTemporariesAreSweptBySaving)
{
    const LeftoverCase &c = GetParam();
    if (c.otherOwner && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file away";
    writeBytes(path("n.qlet"), kOldNote);
    const std::string entry = path(c.entry);
    switch (c.kind) {
    case EntryKind::File:
        writeBytes(entry, "left over");
        break;
    case EntryKind::Folder:
        makeFolder(c.entry);
        break;
    case EntryKind::Symlink:
        // The relative target is the note itself, so following the link instead of looking at it
        // would reach the user's file.
        ASSERT_EQ(::symlink("n.qlet", entry.c_str()), 0);
        break;
    }
    if (c.otherOwner) {
        // lchown changes a symlink itself, where chown would give away its target.
        ASSERT_EQ(::lchown(entry.c_str(), kNobody, kNobody), 0);
    }
    if (c.older) {
        timespec times[2] {};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        // One hour back puts the entry before the start of this process. It must come after the
        // entry is written, since writing sets a fresh modification time. The change time cannot
        // be set this way and stays recent, so the age of an entry must not be judged by it.
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        // Without the no-follow flag the symlink row would backdate the note and leave the link
        // looking new.
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    saveNoteFile(path("n.qlet"), sampleNote());

    struct stat st {};
    // lstat looks at the entry itself, so a symlink counts as present whatever it points to.
    EXPECT_EQ(::lstat(entry.c_str(), &st) != 0, c.removed);
    EXPECT_EQ(readBytes(path("n.qlet")), writeNote(sampleNote()));
}

// The first row is the one that gets removed: a regular file of our own, older than the process,
// named with a dot, the note's name, a dot, twelve lower-case hex digits and ".tmp". Every other
// row departs from it in a single point and must be kept.
INSTANTIATE_TEST_SUITE_P(Table, Leftover, testing::Values(
    LeftoverCase{"stale_temporary_removed", ".n.qlet.0123456789ab.tmp", EntryKind::File, false, true, true},
    LeftoverCase{"made_since_start_kept", ".n.qlet.0123456789ab.tmp", EntryKind::File, false, false, false},
    LeftoverCase{"other_users_kept", ".n.qlet.0123456789ab.tmp", EntryKind::File, true, true, false},
    LeftoverCase{"folder_kept", ".n.qlet.0123456789ab.tmp", EntryKind::Folder, false, true, false},
    LeftoverCase{"symlink_kept", ".n.qlet.0123456789ab.tmp", EntryKind::Symlink, false, true, false},
    LeftoverCase{"eleven_digits_kept", ".n.qlet.0123456789a.tmp", EntryKind::File, false, true, false},
    LeftoverCase{"thirteen_digits_kept", ".n.qlet.0123456789abc.tmp", EntryKind::File, false, true, false},
    LeftoverCase{"upper_case_digits_kept", ".n.qlet.0123456789AB.tmp", EntryKind::File, false, true, false},
    LeftoverCase{"other_notes_kept", ".m.qlet.0123456789ab.tmp", EntryKind::File, false, true, false},
    LeftoverCase{"no_leading_dot_kept", "n.qlet.0123456789ab.tmp", EntryKind::File, false, true, false},
    LeftoverCase{"other_ending_kept", ".n.qlet.0123456789ab.tmp~", EntryKind::File, false, true, false}),
    RowName());

// ---- long paths ----------------------------------------------------------------

struct LongPathCase {
    const char *name;
    bool hardLinked;
};

class LongPath : public DiskTest, public testing::WithParamInterface<LongPathCase> {};

// Nested folders below `top` holding a note whose path is `length` bytes
// long; returns that path. Its name is short, so a temporary name beside
// it would pass PATH_MAX as a full path.
std::string deepFile(const std::string &top, std::size_t length)
{
    const std::string name = "note.qlet";
    std::string folder = top;
    while (folder.size() + 1 + name.size() < length) {
        // Room left for the next folder name after its slash and the "/note.qlet" at the end. For
        // a length of 4090 and a folder of 4000 bytes it is 4090 - 4000 - 1 - 9 - 1 = 79. The
        // folder then grows to 4080 bytes, and the ten of "/note.qlet" make 4090.
        const std::size_t room = length - folder.size() - 1 - name.size() - 1;
        // 200 stays below the usual limit of 255 bytes for one name, so a long path needs many
        // levels.
        folder += "/" + std::string(std::min<std::size_t>(200, room), 'd');
        EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0) << folder.size();
    }
    return folder + "/" + name;
}

TEST_P(LongPath, AFileThatOpensCanBeSaved)
{
    const LongPathCase &c = GetParam();
    // PATH_MAX is 4096 with the closing null, so 4090 bytes still open. A name such as
    // ".note.qlet.0123456789ab.tmp" is 18 bytes longer than "note.qlet" and would bring the full
    // path to 4108.
    const std::string target = deepFile(m_folder, 4090);
    ASSERT_EQ(target.size(), 4090u);
    writeBytes(target, kOldNote);
    // Makes sure the path can be read before the save is tried, so a failure below is due to
    // saving alone.
    ASSERT_EQ(readNoteFile(target).size(), 1u);
    Names names{target.substr(target.rfind('/') + 1)};
    if (c.hardLinked) {
        ASSERT_EQ(::link(target.c_str(), (target.substr(0, target.rfind('/')) + "/b").c_str()), 0);
        // Goes in front because the entries are compared in order, and "b" comes before
        // "note.qlet".
        names.insert(names.begin(), "b");
    }

    EXPECT_EQ(outcomeOf([&] { saveNoteFile(target, sampleNote()); }), "ok");

    EXPECT_EQ(readNoteFile(target), sampleNote());
    EXPECT_EQ(entriesOf(target.substr(0, target.rfind('/'))), names);
    EXPECT_EQ(entriesOf(stateFolder()), Names{});
}

INSTANTIATE_TEST_SUITE_P(Table, LongPath, testing::Values(
    LongPathCase{"replaced_by_rename", false},
    LongPathCase{"rewritten_in_place", true}),
    RowName());

// ---- files that are no regular files -----------------------------------------

enum class Special { Fifo, DevZero, Folder };
enum class Step { ReadNote, ReadWhole, Write, ReadSettings };

struct SpecialCase {
    const char *name;
    Special kind;
    Step step;
    // The error code followed by its message, or "ok". On Linux 22 is EINVAL and 21 is EISDIR.
    const char *outcome;
};

class SpecialFile : public DiskTest, public testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialFile, IsRefusedWithoutWaiting)
{
    const SpecialCase &c = GetParam();
    const std::string target = path("x");
    switch (c.kind) {
    case Special::Fifo:
        // Nobody has the other end open, so a plain blocking open of the FIFO would wait for ever.
        ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        break;
    case Special::DevZero:
        // Reading /dev/zero never reaches an end. The symlink gives access to the device without
        // the rights needed to create a device node.
        ASSERT_EQ(::symlink("/dev/zero", target.c_str()), 0);
        break;
    case Special::Folder:
        makeFolder("x");
        break;
    }
    struct stat before {};
    // Taken with lstat so that the device rows record the symlink. The comparison at the end then
    // notices if a save put a regular file in its place.
    ASSERT_EQ(::lstat(target.c_str(), &before), 0);

    // In a child that is stopped after a while: a regression blocks or reads for ever.
    const std::string outcome = outcomeInChild([&] {
        switch (c.step) {
        case Step::ReadNote:
            readNoteFile(target);
            break;
        case Step::ReadWhole:
            readWholeFile(target);
            break;
        case Step::Write:
            writeFileSafely(target, "new");
            break;
        case Step::ReadSettings:
            // The settings reader is to treat such a file as an empty profile and raise no error.
            // Throwing when bytes do come back turns the outcome into something other than "ok".
            if (!readProfileFile(target).empty())
                throw IoError(0, "read bytes");
            break;
        }
    }, false, 5);

    EXPECT_EQ(outcome, c.outcome);
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // A refused save must not leave a temporary file beside the target.
    EXPECT_EQ(entriesOf(m_folder), Names{"x"});
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialFile, testing::Values(
    SpecialCase{"fifo_note", Special::Fifo, Step::ReadNote, "22 I/O error 22"},
    SpecialCase{"fifo_bytes", Special::Fifo, Step::ReadWhole, "22 I/O error 22"},
    SpecialCase{"fifo_saved_over", Special::Fifo, Step::Write, "22 I/O error 22"},
    SpecialCase{"fifo_settings", Special::Fifo, Step::ReadSettings, "ok"},
    SpecialCase{"device_note", Special::DevZero, Step::ReadNote, "22 I/O error 22"},
    SpecialCase{"device_bytes", Special::DevZero, Step::ReadWhole, "22 I/O error 22"},
    SpecialCase{"device_saved_over", Special::DevZero, Step::Write, "22 I/O error 22"},
    SpecialCase{"device_settings", Special::DevZero, Step::ReadSettings, "ok"},
    SpecialCase{"folder_note", Special::Folder, Step::ReadNote, "21 I/O error 21"},
    SpecialCase{"folder_bytes", Special::Folder, Step::ReadWhole, "21 I/O error 21"},
    SpecialCase{"folder_saved_over", Special::Folder, Step::Write, "21 I/O error 21"},
    SpecialCase{"folder_settings", Special::Folder, Step::ReadSettings, "ok"}),
    RowName());

} // namespace
