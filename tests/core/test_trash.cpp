// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a file into the user's trash as file managers do: the record
// first, then the file renamed, never copied, and left in place on failure.
#include "../support/diskfaults.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"
#include "fileio/ioerror.h"
#include "fileio/trash.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace quillary {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on file
// before the function returns. A missing parent folder goes unreported; create it first.
void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const std::string &value)
        : m_name(name)
    {
        const char *was = std::getenv(name);
        // Unset and set-but-empty are kept apart, because the destructor must remove the variable
        // in the first case and restore it in the second.
        m_had = was != nullptr;
        if (m_had)
            m_was = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_had)
            ::setenv(m_name, m_was.c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    bool m_had = false;
    std::string m_was;
};

// A temporary folder with "docs" for the files to trash and "data" as
// $XDG_DATA_HOME, which does not exist yet.
class Trash : public testing::Test {
protected:
    fs::path docs(const std::string &name = {}) const
    {
        const fs::path folder = m_folder.path() / "docs";
        // Appending an empty name would add a trailing slash, so the folder is returned by itself.
        return name.empty() ? folder : folder / name;
    }
    fs::path trash(const std::string &part = {}) const
    {
        const fs::path folder = m_folder.path() / "data" / "Trash";
        return part.empty() ? folder : folder / part;
    }
    // The record is expected to hold the path with symbolic links resolved, which matters where
    // the temporary folder is reached through one. The folder must exist for this call.
    fs::path root() const { return fs::canonical(m_folder.path()); }

    void SetUp() override { fs::create_directory(docs()); }

    TempFolder m_folder{"quillary-trash"};
    // Built from m_folder, so it must be declared after it.
    ScopedVariable m_data{"XDG_DATA_HOME", (m_folder.path() / "data").string()};
    DiskFaults m_faults; // undone before the folder goes
};

// Looks at a link itself, not its target, and gives 0 when the path cannot be examined.
ino_t inodeOf(const fs::path &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(Trash, MovesTheFileAfterRecordingWhereItWasAndWhen)
{
    // A space, a percent sign, a two-byte UTF-8 letter, # and ? must each be escaped in the
    // record's Path, while the names in the trash keep them as they are.
    const std::string name = "my notes 100%\xC3\xA4#?.qlet";
    writeFile(docs(name), "% ====\nlines\n");
    const ino_t inode = inodeOf(docs(name));
    // POSIX counts the offset westwards, so the minus sign puts the zone east of UTC.
    ScopedVariable zone("TZ", "XYZ-05:45"); // local time is UTC + 5:45
    ::tzset();
    // Taken on both sides of the call, since the clock may tick over to the next second during it.
    const std::time_t before = std::time(nullptr);

    const std::string trashed = moveToTrash(docs(name).string());

    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(trashed, trash("files/" + name).string());
    // Does not follow links, so even a dangling one left at the old place would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(docs(name))));
    EXPECT_EQ(inodeOf(trashed), inode) << "moved, not copied";
    EXPECT_EQ(readAll(trashed), "% ====\nlines\n");
    const std::string record = readAll(trash("info/" + name + ".trashinfo"));
    std::smatch parts;
    // The whole record must match, and a dot does not match a line break, so an extra line fails
    // the test.
    ASSERT_TRUE(std::regex_match(record, parts, std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n")))
        << record;
    EXPECT_EQ(parts[1].str(), root().string() + "/docs/my%20notes%20100%25%C3%A4%23%3F.qlet");
    // Works out local time by hand, apart from the zone code under test: 5:45 is 20700 seconds, so
    // time 0 gives 1970-01-01T05:45:00.
    const auto stamp = [](std::time_t t) {
        t += 5 * 3600 + 45 * 60;
        std::tm utc {};
        ::gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
        return std::string(text);
    };
    // The fields have fixed widths and run from year to second, so comparing the strings compares
    // the times.
    EXPECT_GE(parts[2].str(), stamp(before));
    EXPECT_LE(parts[2].str(), stamp(after));
    for (const char *folder : {"files", "info"})
        EXPECT_EQ(fs::status(trash(folder)).permissions(), fs::perms::owner_all) << folder;
}

TEST_F(Trash, GivesEachFileANameNotTakenInTheTrash)
{
    fs::create_directories(docs("a"));
    fs::create_directories(docs("b"));
    fs::create_directories(docs("c"));
    for (const char *folder : {"a", "b", "c"})
        writeFile(docs(std::string(folder) + "/notes.qlet"), folder);
    // A file of the trash that lost its record still holds its name.
    fs::create_directories(trash("files"));
    writeFile(trash("files/notes.3.qlet"), "orphan");

    EXPECT_EQ(moveToTrash(docs("a/notes.qlet").string()), trash("files/notes.qlet").string());
    // The number goes before the extension and starts at 2. The third file skips 3, which the
    // orphan holds, and becomes 4.
    EXPECT_EQ(moveToTrash(docs("b/notes.qlet").string()), trash("files/notes.2.qlet").string());
    EXPECT_EQ(moveToTrash(docs("c/notes.qlet").string()), trash("files/notes.4.qlet").string());

    EXPECT_EQ(readAll(trash("files/notes.qlet")), "a");
    EXPECT_EQ(readAll(trash("files/notes.2.qlet")), "b");
    EXPECT_EQ(readAll(trash("files/notes.3.qlet")), "orphan");
    EXPECT_EQ(readAll(trash("files/notes.4.qlet")), "c");
    // Passing over the taken name must not leave a record that would give the orphan a false
    // origin.
    EXPECT_FALSE(fs::exists(trash("info/notes.3.qlet.trashinfo")));
    EXPECT_NE(readAll(trash("info/notes.4.qlet.trashinfo")).find("Path=" + root().string() + "/docs/c/notes.qlet\n"),
              std::string::npos);
}

TEST_F(Trash, ARelativeDataFolderCountsAsUnset)
{
    ScopedVariable data("XDG_DATA_HOME", "relative/data");
    // With the relative value ignored, the trash falls back to .local/share under HOME, here
    // inside the temporary folder.
    ScopedVariable home("HOME", docs().string());
    writeFile(docs("notes.qlet"), "x");

    EXPECT_EQ(moveToTrash(docs("notes.qlet").string()), (docs() / ".local/share/Trash/files/notes.qlet").string());
}

struct FaultCase {
    const char *name;
    // Makes the fault for the file docs/notes.qlet and returns the path to
    // trash, or an empty one where this machine cannot make it.
    std::string (*make)(const fs::path &docs, const fs::path &trash, DiskFaults &faults);
    // The errno value that the thrown IoError must carry.
    int error;
};

const FaultCase faultCases[] = {
    {"missing_file", [](const fs::path &docs, const fs::path &, DiskFaults &) { return (docs / "gone.qlet").string(); },
     ENOENT},
    {"a_file_where_the_trash_folder_should_be",
     [](const fs::path &docs, const fs::path &trash, DiskFaults &) {
         // Only the parent is made, so that the trash path itself is free to become a plain file.
         fs::create_directories(trash.parent_path());
         writeFile(trash, "");
         return (docs / "notes.qlet").string();
     },
     ENOTDIR},
    {"another_file_system",
     [](const fs::path &docs, const fs::path &, DiskFaults &faults) {
         fs::create_directory(docs / "other");
         if (!faults.mountSmallDisk((docs / "other").string(), 64 * 1024))
             return std::string();
         // Written after the mount, which would otherwise hide the file beneath it.
         writeFile(docs / "other" / "notes.qlet", "elsewhere");
         return (docs / "other" / "notes.qlet").string();
     },
     EXDEV},
    {"read_only_trash",
     [](const fs::path &docs, const fs::path &trash, DiskFaults &faults) {
         // Both folders must exist before the mount, as nothing can be created in them afterwards.
         fs::create_directories(trash / "files");
         fs::create_directories(trash / "info");
         return faults.mountReadOnly(trash.string()) ? (docs / "notes.qlet").string() : std::string();
     },
     EROFS},
    {"files_folder_refusing_the_file_after_the_record",
     [](const fs::path &docs, const fs::path &trash, DiskFaults &faults) {
         fs::create_directories(trash / "files");
         fs::create_directories(trash / "info");
         // The info folder stays writable, so the record succeeds and only the rename is refused;
         // the record must then be taken back.
         return faults.makeImmutable((trash / "files").string()) ? (docs / "notes.qlet").string() : std::string();
     },
     EPERM},
};

class TrashFault : public Trash, public testing::WithParamInterface<FaultCase> {};

TEST_P(TrashFault, LeavesTheFileWhereItWasAndNoRecord)
{
    writeFile(docs("notes.qlet"), "% ====\n");
    const std::string path = GetParam().make(docs(), trash(), m_faults);
    if (path.empty())
        GTEST_SKIP() << "cannot make this fault here (needs root: mounts, chattr)";
    // For the missing file this is empty, and it must still read as empty afterwards.
    const std::string before = readAll(path);

    try {
        moveToTrash(path);
        ADD_FAILURE() << "trashed despite the fault";
    } catch (const IoError &error) {
        // Any other exception type escapes this handler and fails the test.
        EXPECT_EQ(error.code(), GetParam().error) << error.what();
    }

    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(fs::exists(docs("notes.qlet")));
    std::error_code noFolder;
    // Some faults strike before the info folder exists. The error code then ends the loop at once
    // instead of throwing, and no folder means no record.
    for (fs::directory_iterator record(trash("info"), noFolder), end; !noFolder && record != end; ++record)
        ADD_FAILURE() << "record left behind: " << record->path();
}

INSTANTIATE_TEST_SUITE_P(Faults, TrashFault, testing::ValuesIn(faultCases), RowName());

} // namespace
} // namespace quillary
