// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the conflict copies that Syncthing, Nextcloud and Dropbox leave
// beside a note from other files, by name, and finding them in its folder.
#include "../support/tablerows.h"
#include "../support/tempfolder.h"
#include "fileio/conflictcopies.h"
#include "fileio/ioerror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {
namespace {

// A row pairs a note with a candidate name, both without a folder. An engine means the candidate
// is a copy left by that engine; nullopt means it is no conflict copy of this note.
struct NameCase {
    const char *name;
    const char *note;
    const char *candidate;
    std::optional<SyncEngine> engine;
};

constexpr auto Syncthing = SyncEngine::Syncthing;
constexpr auto Nextcloud = SyncEngine::Nextcloud;
constexpr auto Dropbox = SyncEngine::Dropbox;

// The rows up to the blank line are copies, the rest near misses. A Syncthing name is taken apart
// as stem "notes", the mark, a date of eight digits, a time of six, an optional device id of seven
// capitals or digits, then ".qlet". Nextcloud and Dropbox share the words "conflicted copy": a
// date with a time is Nextcloud's, while a device with 's and a date alone is Dropbox's, with an
// optional number in parentheses. Stem, mark and extension must match in case.
const NameCase nameCases[] = {
    {"syncthing", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG.qlet", Syncthing},
    {"syncthing_device_id_with_digits", "notes.qlet", "notes.sync-conflict-20261215-101500-A2B3C4D.qlet", Syncthing},
    {"syncthing_without_device_id", "notes.qlet", "notes.sync-conflict-20261215-101500.qlet", Syncthing},
    {"syncthing_note_without_extension", "notes", "notes.sync-conflict-20261215-101500-ABCDEFG", Syncthing},
    {"syncthing_dots_in_the_stem", "my.notes.qlet", "my.notes.sync-conflict-20261215-101500-ABCDEFG.qlet",
     Syncthing},
    {"syncthing_hidden_note", ".notes", ".notes.sync-conflict-20261215-101500-ABCDEFG", Syncthing},
    {"nextcloud", "notes.qlet", "notes (conflicted copy 2026-12-15 101500).qlet", Nextcloud},
    {"nextcloud_with_user", "notes.qlet", "notes (conflicted copy Anna Berg 2026-12-15 101500).qlet", Nextcloud},
    {"nextcloud_older_client", "notes.qlet", "notes_conflict-20261215-101500.qlet", Nextcloud},
    {"nextcloud_note_without_extension", "notes", "notes (conflicted copy 2026-12-15 101500)", Nextcloud},
    {"dropbox", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15).qlet", Dropbox},
    {"dropbox_numbered", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15) (1).qlet", Dropbox},
    {"dropbox_numbered_twice_digits", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15) (12).qlet", Dropbox},
    {"dropbox_device_with_spaces_and_parentheses", "notes.qlet",
     "notes (Anna's Laptop (2)'s conflicted copy 2026-12-15).qlet", Dropbox},
    {"dropbox_spaces_in_the_stem", "my notes.qlet", "my notes (Laptop's conflicted copy 2026-12-15).qlet", Dropbox},

    {"the_note_itself", "notes.qlet", "notes.qlet", std::nullopt},
    {"another_stem", "notes.qlet", "other.sync-conflict-20261215-101500-ABCDEFG.qlet", std::nullopt},
    {"prefix_equal_stem", "notes.qlet", "notes2.sync-conflict-20261215-101500-ABCDEFG.qlet", std::nullopt},
    {"prefix_equal_stem_nextcloud", "notes.qlet", "notes2 (conflicted copy 2026-12-15 101500).qlet", std::nullopt},
    {"prefix_equal_stem_dropbox", "notes.qlet", "notes2 (Laptop's conflicted copy 2026-12-15).qlet", std::nullopt},
    {"note_is_a_prefix_of_the_stem", "note.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG.qlet", std::nullopt},
    {"another_extension", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG.txt", std::nullopt},
    {"extension_dropped", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG", std::nullopt},
    {"stem_in_other_case", "notes.qlet", "Notes.sync-conflict-20261215-101500-ABCDEFG.qlet", std::nullopt},
    {"extension_in_other_case", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG.QLET", std::nullopt},
    {"mark_in_other_case", "notes.qlet", "notes.SYNC-CONFLICT-20261215-101500-ABCDEFG.qlet", std::nullopt},
    {"nextcloud_mark_in_other_case", "notes.qlet", "notes (Conflicted Copy 2026-12-15 101500).qlet", std::nullopt},
    {"syncthing_device_id_lower_case", "notes.qlet", "notes.sync-conflict-20261215-101500-abcdefg.qlet",
     std::nullopt},
    {"syncthing_device_id_too_short", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEF.qlet", std::nullopt},
    {"syncthing_device_id_too_long", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFGH.qlet",
     std::nullopt},
    {"syncthing_time_too_short", "notes.qlet", "notes.sync-conflict-20261215-10150-ABCDEFG.qlet", std::nullopt},
    {"syncthing_date_not_digits", "notes.qlet", "notes.sync-conflict-2026121x-101500-ABCDEFG.qlet", std::nullopt},
    {"syncthing_extension_before_the_mark", "notes.qlet", "notes.qlet.sync-conflict-20261215-101500-ABCDEFG",
     std::nullopt},
    {"nextcloud_without_time", "notes.qlet", "notes (conflicted copy 2026-12-15).qlet", std::nullopt},
    {"nextcloud_without_closing_parenthesis", "notes.qlet", "notes (conflicted copy 2026-12-15 101500.qlet",
     std::nullopt},
    {"nextcloud_older_with_dashed_date", "notes.qlet", "notes_conflict-2026-12-15-101500.qlet", std::nullopt},
    {"dropbox_without_device", "notes.qlet", "notes ('s conflicted copy 2026-12-15).qlet", std::nullopt},
    {"dropbox_with_time", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15 101500).qlet", std::nullopt},
    {"dropbox_number_not_digits", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15) (a).qlet",
     std::nullopt},
    {"dropbox_empty_number", "notes.qlet", "notes (Laptop's conflicted copy 2026-12-15) ().qlet", std::nullopt},
    {"copy_of_a_copy", "notes.qlet",
     "notes.sync-conflict-20261215-101500-ABCDEFG.sync-conflict-20261216-101500-ABCDEFG.qlet", std::nullopt},
    {"words_after_the_mark", "notes.qlet", "notes.sync-conflict-20261215-101500-ABCDEFG old.qlet", std::nullopt},
};

class ConflictCopyName : public testing::TestWithParam<NameCase> {};

// Asks both functions about the same pair, so the yes-or-no answer cannot drift from the one that
// names the engine.
TEST_P(ConflictCopyName, TellsTheEngineOrNone)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(conflictCopyEngine(c.note, c.candidate), c.engine);
    EXPECT_EQ(isConflictCopyOf(c.note, c.candidate), c.engine.has_value());
}

INSTANTIATE_TEST_SUITE_P(Names, ConflictCopyName, testing::ValuesIn(nameCases), RowName());

// The stream is a temporary, so the file is written and closed when the statement ends and is
// there for the search that follows.
void makeFile(const std::filesystem::path &path)
{
    std::ofstream(path) << "% ====\n";
}

// Fills one folder with the note, three real copies, near misses by name, and entries that have a
// copy's name but are of the wrong kind. The three copies alone may come back.
TEST(FindConflictCopies, ListsTheRegularFilesThatAreCopiesSortedByName)
{
    TempFolder folder("quillary-copies");
    const auto in = [&](const std::string &name) { return (folder.path() / name).string(); };
    for (const char *name : {"notes.qlet", "notes (Laptop's conflicted copy 2026-12-15).qlet",
                             "notes.sync-conflict-20261215-101500-ABCDEFG.qlet",
                             "notes (conflicted copy 2026-12-15 101500).qlet",
                             "notes2.sync-conflict-20261215-101500-ABCDEFG.qlet",
                             "notes.sync-conflict-20261215-101500-ABCDEFG.txt", "other.qlet"})
        makeFile(in(name));
    // Named as copies, but not regular files of this folder.
    std::filesystem::create_directory(in("notes.sync-conflict-20261214-101500-ABCDEFG.qlet"));
    // A well-named regular file one level down shows that the search does not descend into
    // subfolders.
    std::filesystem::create_directory(in("sub"));
    makeFile(in("sub/notes.sync-conflict-20261213-101500-ABCDEFG.qlet"));
    // The link leads to a regular file, so a check that follows links would list it. The entry
    // itself has to be examined.
    std::filesystem::create_symlink(in("other.qlet"), in("notes_conflict-20261215-101500.qlet"));
    // A pipe is neither a folder nor a link, so leaving out just those two kinds is not enough.
    // The test stops here if it cannot be made, as the case would otherwise go untested.
    ASSERT_EQ(::mkfifo(in("notes (conflicted copy 2026-12-14 101500).qlet").c_str(), 0600), 0);

    const std::vector<ConflictCopy> copies = findConflictCopies(in("notes.qlet"));

    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(copies.size(), 3u);
    // The order is by byte value: after "notes" a blank (0x20) sorts before a dot (0x2E), and
    // after the parenthesis "L" (0x4C) sorts before "c" (0x63). A sort by the rules of a language
    // could give another order.
    EXPECT_EQ(copies[0].path, in("notes (Laptop's conflicted copy 2026-12-15).qlet"));
    EXPECT_EQ(copies[0].engine, SyncEngine::Dropbox);
    EXPECT_EQ(copies[1].path, in("notes (conflicted copy 2026-12-15 101500).qlet"));
    EXPECT_EQ(copies[1].engine, SyncEngine::Nextcloud);
    EXPECT_EQ(copies[2].path, in("notes.sync-conflict-20261215-101500-ABCDEFG.qlet"));
    EXPECT_EQ(copies[2].engine, SyncEngine::Syncthing);
}

// Passes a bare file name with the note's folder as the working directory. The path found must be
// bare too, with neither "./" nor an absolute folder in front.
TEST(FindConflictCopies, KeepsTheFolderPartAsGiven)
{
    TempFolder folder("quillary-copies");
    makeFile(folder.path() / "notes.qlet");
    makeFile(folder.path() / "notes.sync-conflict-20261215-101500-ABCDEFG.qlet");
    // With a null buffer getcwd allocates one of the right size, which is why the test frees it
    // below.
    char *was = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);

    const std::vector<ConflictCopy> copies = findConflictCopies("notes.qlet");

    // The working directory belongs to the whole process, so it is put back before the checks that
    // could end the test early. EXPECT rather than ASSERT lets the free below run even if this
    // fails.
    EXPECT_EQ(::chdir(was), 0);
    std::free(was);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].path, "notes.sync-conflict-20261215-101500-ABCDEFG.qlet");
}

// A backup with a tilde lies beside the note too, and must not pass for a conflict copy.
TEST(FindConflictCopies, NoneBesideANoteWithoutCopies)
{
    TempFolder folder("quillary-copies");
    makeFile(folder.path() / "notes.qlet");
    makeFile(folder.path() / "notes.qlet~");
    EXPECT_TRUE(findConflictCopies((folder.path() / "notes.qlet").string()).empty());
}

// The folder "gone" is not created. The search has to throw rather than return an empty list, so
// that a caller can tell a folder without copies from one that could not be read.
TEST(FindConflictCopies, AMissingFolderIsAnIoError)
{
    TempFolder folder("quillary-copies");
    EXPECT_THROW(findConflictCopies((folder.path() / "gone" / "notes.qlet").string()), IoError);
}

} // namespace
} // namespace quillary
