// SPDX-License-Identifier: GPL-3.0-or-later
#include "disktest.h"
#include "../support/filebytes.h"
#include "fileio/fileread.h"
#include "fileio/ioerror.h"
#include "fileio/safewrite.h"
#include "document/notefile.h"
#include "document/notefileio.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;
using quillary::DiskTest;
using quillary::entriesOf;
using quillary::ioErrorOf;
using quillary::IoError;
using quillary::openDescriptors;
using quillary::SectionList;
using quillary::statOf;
using quillary::TSection;
using quillary::bigNote;
using quillary::sampleNote;

namespace {

// ---- the error texts ------------------------------------------------------

struct MessageCase {
    const char *name;
    int err;
    // ENOENT alone cannot tell a missing file from a missing folder, so the caller says which it
    // is.
    bool folderExists;
    const char *message;
};

class IoErrorMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(IoErrorMessage, NamesTheFault)
{
    const MessageCase &c = GetParam();
    EXPECT_EQ(quillary::ioErrorMessage(c.err, c.folderExists), c.message);
}

// The numbers in the texts are the Linux errno values, for example 28 for ENOSPC. ENOTDIR gets
// words when the folder does not exist and falls back to its number otherwise. Codes without words
// of their own, such as EIO, are shown by number.
INSTANTIATE_TEST_SUITE_P(Table, IoErrorMessage, testing::Values(
    MessageCase{"missing_file", ENOENT, true, "File not found"},
    MessageCase{"missing_folder", ENOENT, false, "Invalid filename"},
    MessageCase{"folder_is_a_file", ENOTDIR, false, "Invalid filename"},
    MessageCase{"not_a_folder_otherwise", ENOTDIR, true, "I/O error 20"},
    MessageCase{"process_out_of_descriptors", EMFILE, true, "Too many open files"},
    MessageCase{"system_out_of_descriptors", ENFILE, true, "Too many open files"},
    MessageCase{"permission", EACCES, true, "File access denied"},
    MessageCase{"operation_not_permitted", EPERM, true, "File access denied"},
    MessageCase{"read_only_file_system", EROFS, true, "File access denied"},
    MessageCase{"disk_full", ENOSPC, true, "I/O error 28"},
    MessageCase{"file_too_large", EFBIG, true, "I/O error 27"},
    MessageCase{"is_a_folder", EISDIR, true, "I/O error 21"},
    MessageCase{"file_busy", ETXTBSY, true, "I/O error 26"},
    MessageCase{"hardware_error", EIO, true, "I/O error 5"}),
    quillary::RowName());

struct BoxTextCase {
    const char *name;
    std::string message;
    std::string text;
};

class ErrorBoxText : public testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxText, AppendsAFullStopAfterHigherBytes)
{
    const BoxTextCase &c = GetParam();
    EXPECT_EQ(quillary::errorBoxText(c.message), c.text);
}

// A stop is added when the last byte is greater than the full stop, 2E. The slash is 2F and gets
// one, the hyphen is 2D and does not. E9 must be compared as unsigned, since as a signed char it
// would be negative and sort below. An empty message has no last byte and stays empty.
INSTANTIATE_TEST_SUITE_P(Table, ErrorBoxText, testing::Values(
    BoxTextCase{"letter", "File not found", "File not found."},
    BoxTextCase{"digit", "I/O error 28", "I/O error 28."},
    BoxTextCase{"slash_sorts_after_stop", "a/", "a/."},
    BoxTextCase{"full_stop_itself", "Done.", "Done."},
    BoxTextCase{"hyphen_sorts_before_stop", "a-", "a-"},
    BoxTextCase{"exclamation_sorts_before_stop", "Oops!", "Oops!"},
    BoxTextCase{"blank_sorts_before_stop", "a ", "a "},
    BoxTextCase{"high_byte_is_unsigned", "caf\xE9", "caf\xE9."},
    BoxTextCase{"empty_message", "", ""}),
    quillary::RowName());

// ---- files on disk --------------------------------------------------------

using SaveNoteFile = DiskTest;

TEST_F(SaveNoteFile, NewFileHasTheNoteTheUsualModeAndNoCompanion)
{
    // The mask is set so that the expected mode does not depend on who runs the test: 0666 without
    // the bits of 027 is 0640. It belongs to the whole process, so it is put back right after the
    // save.
    const mode_t oldMask = ::umask(027);
    quillary::saveNoteFile(path("n.qlet"), sampleNote());
    ::umask(oldMask);

    EXPECT_EQ(quillary::readBytes(path("n.qlet")), quillary::writeNote(sampleNote()));
    EXPECT_EQ(statOf(path("n.qlet")).st_mode & 07777, 0640u);
    // The full listing is compared, so a temporary file left beside the note would show up.
    EXPECT_EQ(entriesOf(m_folder), std::vector<std::string>{"n.qlet"});
    EXPECT_EQ(quillary::readNoteFile(path("n.qlet")), sampleNote());
}

TEST_F(SaveNoteFile, EmptyNoteIsAnEmptyFile)
{
    // The file starts with old bytes, so a save that writes nothing and leaves the file alone
    // would be noticed.
    quillary::writeBytes(path("n.qlet"), "old\r\n% ====\r\n");
    quillary::saveNoteFile(path("n.qlet"), {});
    EXPECT_EQ(statOf(path("n.qlet")).st_size, 0);
    EXPECT_TRUE(quillary::readNoteFile(path("n.qlet")).empty());
}

TEST_F(SaveNoteFile, RelativePathResolvesAgainstCurrentFolder)
{
    // The current folder belongs to the whole process and must be restored for later tests.
    const std::string before = std::filesystem::current_path();
    ASSERT_EQ(::chdir(m_folder.c_str()), 0);
    quillary::saveNoteFile("rel.qlet", sampleNote());
    // Reading happens before going back, because the relative name means this file only while the
    // test's folder is current.
    const SectionList read = quillary::readNoteFile("rel.qlet");
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(read, sampleNote());
    EXPECT_EQ(entriesOf(m_folder), std::vector<std::string>{"rel.qlet"});
}

TEST_F(SaveNoteFile, OverwriteKeepsPermissionBitsAndOwner)
{
    quillary::writeBytes(path("n.qlet"), "old");
    // 0604 is a mode that the usual masks do not produce for a new file, so finding it afterwards
    // shows that the bits were carried over.
    ASSERT_EQ(::chmod(path("n.qlet").c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    // Giving a file to another user takes root, so the owner is checked only in that case.
    if (root) {
        ASSERT_EQ(::chown(path("n.qlet").c_str(), 65534, 65534), 0);
    }

    quillary::saveNoteFile(path("n.qlet"), sampleNote());

    const struct stat st = statOf(path("n.qlet"));
    // The mask 07777 takes in the set-id and sticky bits, so none of them may appear either.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(quillary::readBytes(path("n.qlet")), quillary::writeNote(sampleNote()));
    EXPECT_EQ(entriesOf(m_folder), std::vector<std::string>{"n.qlet"});
}

TEST_F(SaveNoteFile, ThroughSymlinkReplacesTargetAndKeepsLink)
{
    makeFolder("sub");
    quillary::writeBytes(path("sub/real.qlet"), "old");
    // The link's target is relative and counts from the link's own folder, not from the current
    // one, so the save has to resolve it that way.
    ASSERT_EQ(::symlink("sub/real.qlet", path("link.qlet").c_str()), 0);

    quillary::saveNoteFile(path("link.qlet"), sampleNote());

    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target even if the link
    // had been replaced by a plain file.
    ASSERT_EQ(::lstat(path("link.qlet").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(path("link.qlet")).string(), "sub/real.qlet");
    EXPECT_EQ(quillary::readBytes(path("sub/real.qlet")), quillary::writeNote(sampleNote()));
    // Both folders are listed, since a temporary file could be left beside the link or beside its
    // target.
    EXPECT_EQ(entriesOf(m_folder), (std::vector<std::string>{"link.qlet", "sub"}));
    EXPECT_EQ(entriesOf(path("sub")), std::vector<std::string>{"real.qlet"});
}

TEST_F(SaveNoteFile, ThroughDanglingSymlinkCreatesTarget)
{
    // The target does not exist yet, so resolving the link must not fail on the missing file; the
    // save creates it where the link points.
    ASSERT_EQ(::symlink(path("new.qlet").c_str(), path("link.qlet").c_str()), 0);

    quillary::saveNoteFile(path("link.qlet"), sampleNote());

    struct stat st {};
    ASSERT_EQ(::lstat(path("link.qlet").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(quillary::readBytes(path("new.qlet")), quillary::writeNote(sampleNote()));
}

TEST_F(SaveNoteFile, HardLinkedFileIsWrittenInPlace)
{
    quillary::writeBytes(path("a.qlet"), "old content that is longer than nothing");
    // With a second name on the file, renaming a new file over a.qlet would leave b.qlet with the
    // old note. The content has to be rewritten in the same inode, which the checks below compare.
    ASSERT_EQ(::link(path("a.qlet").c_str(), path("b.qlet").c_str()), 0);
    const ino_t inode = statOf(path("a.qlet")).st_ino;

    quillary::saveNoteFile(path("a.qlet"), sampleNote());

    EXPECT_EQ(quillary::readBytes(path("b.qlet")), quillary::writeNote(sampleNote()));
    EXPECT_EQ(statOf(path("a.qlet")).st_ino, inode);
    EXPECT_EQ(statOf(path("b.qlet")).st_ino, inode);
    EXPECT_EQ(entriesOf(m_folder), (std::vector<std::string>{"a.qlet", "b.qlet"}));
    // Rewriting in place puts the old note at risk, so a copy in the state folder is looked for;
    // after a good save none may remain.
    EXPECT_EQ(entriesOf(stateFolder()), std::vector<std::string>{}) << "the copy of the old note stayed";
}

TEST_F(SaveNoteFile, FileInUnwritableFolderIsWrittenInPlace)
{
    // An immutable folder refuses new, renamed and removed entries, even for root, while the file
    // in it can still be written. That rules out a temporary file beside the note.
    makeFolder("locked");
    quillary::writeBytes(path("locked/n.qlet"), "old");
    // The same inode afterwards proves that the file was rewritten and not replaced.
    const ino_t inode = statOf(path("locked/n.qlet")).st_ino;
    if (!makeImmutable(path("locked")))
        GTEST_SKIP() << "cannot make a folder immutable here (chattr +i needs root on ext4 or tmpfs)";

    quillary::saveNoteFile(path("locked/n.qlet"), sampleNote());

    EXPECT_EQ(quillary::readBytes(path("locked/n.qlet")), quillary::writeNote(sampleNote()));
    EXPECT_EQ(statOf(path("locked/n.qlet")).st_ino, inode);
    EXPECT_EQ(entriesOf(path("locked")), std::vector<std::string>{"n.qlet"});
    EXPECT_EQ(entriesOf(stateFolder()), std::vector<std::string>{}) << "the copy of the old note stayed";
}

TEST_F(SaveNoteFile, SettingsBytesAreWrittenUnchanged)
{
    // The bytes hold a NUL, an invalid UTF-8 byte and a lone LF, so any text conversion on the way
    // would change them. The s suffix keeps what follows the NUL.
    const std::string bytes = "[TfrmMain]\r\nTop=1\r\n\0\xFF\n"s;
    quillary::writeBytes(path("quillbox.ini"), "old");
    quillary::writeFileSafely(path("quillbox.ini"), bytes);
    EXPECT_EQ(quillary::readBytes(path("quillbox.ini")), bytes);
    EXPECT_EQ(entriesOf(m_folder), std::vector<std::string>{"quillbox.ini"});
}

// ---- failures without a fault on the machine --------------------------------

struct FailureCase {
    const char *name;
    const char *target; // below the test's folder, which holds a file "file" and a folder "dir"
    int code;
    const char *message;
};

// DiskTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class FileStepFailure : public DiskTest, public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override
    {
        // The base step goes first, so the file and folder are made after its own preparation.
        DiskTest::SetUp();
        quillary::writeBytes(path("file"), "A\r\n");
        makeFolder("dir");
    }
};

TEST_P(FileStepFailure, ReadingReportsTheFault)
{
    const FailureCase &c = GetParam();
    // Counting descriptors before and after catches a file that an error path forgets to close.
    const std::size_t descriptors = openDescriptors();
    // Both readers must report alike. std::function gives the two lambdas, each of a type of its
    // own, a common type for the list.
    for (const auto &read : {std::function<void()>([&] { quillary::readNoteFile(path(c.target)); }),
                             std::function<void()>([&] { quillary::readWholeFile(path(c.target)); })}) {
        const IoError e = ioErrorOf(read);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(openDescriptors(), descriptors) << "a failed read left the file open";
}

// A path below a plain file gives ENOTDIR and the same words as a missing folder. On Linux a
// folder can be opened for reading and fails at the read, so that row can reach the error with a
// descriptor open.
INSTANTIATE_TEST_SUITE_P(Table, FileStepFailure, testing::Values(
    FailureCase{"missing_file", "missing.qlet", ENOENT, "File not found"},
    FailureCase{"missing_folder", "nowhere/n.qlet", ENOENT, "Invalid filename"},
    FailureCase{"file_used_as_folder", "file/n.qlet", ENOTDIR, "Invalid filename"},
    FailureCase{"folder_read_as_file", "dir", EISDIR, "I/O error 21"}),
    quillary::RowName());

using SaveFailure = FileStepFailure;

TEST_P(SaveFailure, SavingReportsTheFaultAndLeavesTheFolder)
{
    const FailureCase &c = GetParam();
    const std::size_t descriptors = openDescriptors();
    // The listing is taken before the save, so a stray new file shows as a difference.
    const auto before = entriesOf(m_folder);

    const IoError e = ioErrorOf([&] { quillary::saveNoteFile(path(c.target), sampleNote()); });

    EXPECT_EQ(e.code(), c.code);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(entriesOf(m_folder), before);
    // A target of "dir/" could lead a temporary file into the folder itself, so that one is
    // checked as well.
    EXPECT_EQ(entriesOf(path("dir")), std::vector<std::string>{});
    EXPECT_EQ(quillary::readBytes(path("file")), "A\r\n");
    EXPECT_EQ(openDescriptors(), descriptors) << "a failed save left a file open";
}

// A missing file is no failure here, since saving creates it. "file/" and "file/n.qlet" both give
// ENOTDIR, but in the first the parent folder exists, so the text falls back to the number 20.
INSTANTIATE_TEST_SUITE_P(Table, SaveFailure, testing::Values(
    FailureCase{"missing_folder", "nowhere/n.qlet", ENOENT, "Invalid filename"},
    FailureCase{"file_used_as_folder", "file/n.qlet", ENOTDIR, "Invalid filename"},
    FailureCase{"folder_as_target", "dir", EISDIR, "I/O error 21"},
    FailureCase{"folder_named_with_slash", "dir/", EISDIR, "I/O error 21"},
    FailureCase{"file_named_with_slash", "file/", ENOTDIR, "I/O error 20"}),
    quillary::RowName());

// ---- faults that stop root as well ------------------------------------------

struct FullDiskCase {
    const char *name;
    bool targetExists;
    // Both entry points are tried because they start from different input, a note or finished
    // bytes.
    bool asNote; // saveNoteFile, else writeFileSafely as the settings file uses it
};

class FullDisk : public DiskTest, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, LeavesTheOldFileAndNoTemporary)
{
    const FullDiskCase &c = GetParam();
    makeFolder("small");
    // The test relies on bigNote being larger than these 64 KiB, so that the write runs out of
    // room partway.
    if (!mountSmallDisk(path("small"), 64 * 1024))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN); FileSizeLimit covers the same path";
    const std::string target = path("small/n.qlet");
    // The old content is small enough to fit, and must still be there after the failed save.
    if (c.targetExists)
        quillary::writeBytes(target, "old note\r\n% ====\r\n");
    // For a new note this listing is empty, so not even a partial file may remain under the
    // target's name.
    const auto before = entriesOf(path("small"));

    const IoError e = ioErrorOf([&] {
        if (c.asNote)
            quillary::saveNoteFile(target, bigNote());
        else
            quillary::writeFileSafely(target, quillary::writeNote(bigNote()));
    });

    EXPECT_EQ(e.code(), ENOSPC);
    EXPECT_STREQ(e.what(), "I/O error 28");
    EXPECT_EQ(entriesOf(path("small")), before);
    if (c.targetExists) {
        EXPECT_EQ(quillary::readBytes(target), "old note\r\n% ====\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FullDisk, testing::Values(
    FullDiskCase{"existing_note", true, true},
    FullDiskCase{"new_note", false, true},
    FullDiskCase{"existing_settings_file", true, false}),
    quillary::RowName());

struct FileSizeLimitCase {
    const char *name;
    // A second link forces the way that overwrites the old bytes, where a failure could damage
    // them.
    bool hardLinked; // rewritten in place rather than replaced
    bool asNote;     // saveNoteFile, else writeFileSafely as the settings file uses it
};

class FileSizeLimit : public DiskTest, public testing::WithParamInterface<FileSizeLimitCase> {};

// The same fault by a per-process limit, which needs no privilege; it runs in
// a child so the limit does not outlive the test. With SIGXFSZ ignored, as
// the program does, the write fails with EFBIG instead of killing it.
TEST_P(FileSizeLimit, LeavesTheOldFileAndNoTemporary)
{
    const FileSizeLimitCase &c = GetParam();
    const std::string target = path("n.qlet");
    quillary::writeBytes(target, "old note\r\n% ====\r\n");
    // The listing is compared in order, so b.qlet is put in front of n.qlet when the link is made.
    std::vector<std::string> names{"n.qlet"};
    if (c.hardLinked) {
        ASSERT_EQ(::link(target.c_str(), path("b.qlet").c_str()), 0);
        names.insert(names.begin(), "b.qlet");
    }

    const std::string outcome = quillary::outcomeInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit of 16 KiB must lie below the size of bigNote. The old note has 18 bytes, so a
        // copy of it, or writing it back, stays well under the limit.
        const rlimit limit{16 * 1024, 16 * 1024};
        // If the limit cannot be set, the child reports code 0 and the comparison below fails,
        // instead of the test running without any fault.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw IoError(0, "no limit");
        if (c.asNote)
            quillary::saveNoteFile(target, bigNote());
        else
            quillary::writeFileSafely(target, quillary::writeNote(bigNote()));
    });

    // The child hands back its error as one string, the code, a blank and the message; EFBIG is 27
    // on Linux.
    EXPECT_EQ(outcome, "27 I/O error 27");
    EXPECT_EQ(quillary::readBytes(target), "old note\r\n% ====\r\n");
    EXPECT_EQ(entriesOf(m_folder), names);
    // The rewrite in place must clear its copy of the old note after a failure too, once the old
    // bytes are back in the file.
    EXPECT_EQ(entriesOf(stateFolder()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, FileSizeLimit, testing::Values(
    FileSizeLimitCase{"replaced_note", false, true},
    FileSizeLimitCase{"note_rewritten_in_place", true, true},
    FileSizeLimitCase{"settings_file", false, false}),
    quillary::RowName());

// Saves as the unprivileged user "nobody" when running as root, since
// permission bits do not stop root; reports what the save threw.
IoError saveAsOrdinaryUser(const std::string &target, const SectionList &note)
{
    // The child changes user, not the test process, which keeps its rights for the remaining
    // tests.
    const std::string report = quillary::outcomeInChild([&] { quillary::saveNoteFile(target, note); }, true);
    // The first blank parts code from message: "13 File access denied" gives 13 and the text
    // behind it.
    const auto blank = report.find(' ');
    if (report == "ok" || blank == std::string::npos) {
        // A save that goes through is a failure here. ADD_FAILURE is used because the ASSERT
        // macros return without a value and do not fit a function that returns one.
        ADD_FAILURE() << "no IoError thrown as an ordinary user: " << report;
        return IoError(0, "");
    }
    return IoError(std::atoi(report.c_str()), report.substr(blank + 1));
}

struct UnwritableCase {
    const char *name;
    // Returns false when the machine does not allow the fault, which skips the row. A plain
    // pointer is enough, as the lambdas in the table capture nothing and get the fixture as an
    // argument.
    bool (*makeFault)(DiskTest &test, const std::string &folder, const std::string &file);
    bool asOrdinaryUser;
    int code;
};

class UnwritableTarget : public DiskTest, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTarget, IsDeniedAndLeftUntouched)
{
    const UnwritableCase &c = GetParam();
    makeFolder("sub");
    const std::string target = path("sub/n.qlet");
    // The old note is written before the fault is made, since afterwards the file may refuse it.
    quillary::writeBytes(target, "old note\r\n% ====\r\n");
    if (!c.makeFault(*this, path("sub"), target))
        GTEST_SKIP() << "cannot make this fault here (needs root on a file system with chattr and mounts)";

    // Both ways give an IoError, so the checks below need not know which user did the saving.
    const IoError e = c.asOrdinaryUser ? saveAsOrdinaryUser(target, sampleNote())
                                       : ioErrorOf([&] { quillary::saveNoteFile(target, sampleNote()); });

    // The rows differ in code, EPERM, EROFS or EACCES, but share one message, so the code is what
    // tells the faults apart.
    EXPECT_EQ(e.code(), c.code);
    EXPECT_STREQ(e.what(), "File access denied");
    EXPECT_EQ(quillary::readBytes(target), "old note\r\n% ====\r\n");
    // A temporary file made before the denial was noticed would show here.
    EXPECT_EQ(entriesOf(path("sub")), std::vector<std::string>{"n.qlet"});
}

// An immutable file cannot be renamed over even in a writable folder, which gives EPERM, and a
// read-only mount refuses every write with EROFS. The kernel does not hold root to permission
// bits, so the EACCES of the last row has to come from the save's own look at the file's mode.
INSTANTIATE_TEST_SUITE_P(Table, UnwritableTarget, testing::Values(
    UnwritableCase{"immutable_file_in_writable_folder",
                   [](DiskTest &t, const std::string &, const std::string &file) { return t.makeImmutable(file); },
                   false, EPERM},
    UnwritableCase{"read_only_bind_mount",
                   [](DiskTest &t, const std::string &folder, const std::string &) { return t.mountReadOnly(folder); },
                   false, EROFS},
    // The folder would let the file be replaced; its own bits must win.
    UnwritableCase{"read_only_file_of_ordinary_user_in_its_writable_folder",
                   [](DiskTest &t, const std::string &folder, const std::string &file) {
                       // As root, the folder and file are handed to the user the child will run
                       // as, and the test's folder is opened so that this user can reach them. An
                       // ordinary user already owns all three and skips this.
                       if (::geteuid() == 0
                           && (::chmod(t.m_folder.c_str(), 0755) != 0 || ::chown(folder.c_str(), 65534, 65534) != 0
                               || ::chown(file.c_str(), 65534, 65534) != 0))
                           return false;
                       // Taking away the write bits is the actual fault.
                       return ::chmod(file.c_str(), 0444) == 0;
                   },
                   true, EACCES},
    // Without any write bit the file is read-only, even for root.
    UnwritableCase{"no_write_bit_stops_root_too",
                   [](DiskTest &, const std::string &, const std::string &file) { return ::chmod(file.c_str(), 0444) == 0; },
                   false, EACCES}),
    quillary::RowName());

} // namespace
