// SPDX-License-Identifier: GPL-3.0-or-later
// The list of recent notes: its order, limit and repeats, the absolute paths
// it keeps, and the bytes it leaves in the settings file.
#include "placement/inifile.h"
#include "placement/recentnotes.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {
namespace {

using namespace std::string_literals;

// Follows a note's path from being added to the list, through being made absolute, to being
// written to and read from the settings file, and also checks the folder a file dialog starts in.
// The list functions are run on plain values; the settings tests each get a temporary folder, put
// exact bytes in a file and go through IniFile. Ten entries is the limit on both sides: adding
// drops the oldest beyond it and reading stops at File10. Full lists come from numbered(), which
// includes both ends, so 1 to 10 gives /n1 to /n10.
RecentNotes numbered(int first, int last)
{
    RecentNotes notes;
    for (int n = first; n <= last; ++n)
        notes.push_back("/n" + std::to_string(n));
    return notes;
}

struct AddCase {
    const char *name;
    RecentNotes before;
    std::string added;
    RecentNotes after;
};

class AddingANote : public testing::TestWithParam<AddCase> {};

TEST_P(AddingANote, PutsItInFrontOnce)
{
    EXPECT_EQ(withRecentNote(GetParam().before, GetParam().added), GetParam().after);
}

// Adding /new to /n1 to /n10 drops /n10, while adding /n10 again only moves it, so nothing else is
// lost. The refused paths are those the settings file could not give back: a line break would end
// the value early, and blanks at either end are trimmed on reading. Refusing one leaves the list
// as it was.
INSTANTIATE_TEST_SUITE_P(Table, AddingANote, testing::Values(
    AddCase{"first_note", {}, "/a.qlet", {"/a.qlet"}},
    AddCase{"newest_goes_first", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
    AddCase{"a_repeat_moves_to_the_front", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
    AddCase{"the_front_one_again_changes_nothing", {"/a", "/b"}, "/a", {"/a", "/b"}},
    AddCase{"an_eleventh_drops_the_oldest", numbered(1, 10), "/new",
            [] { RecentNotes n = numbered(1, 9); n.insert(n.begin(), "/new"); return n; }()},
    AddCase{"a_repeat_in_a_full_list_keeps_ten", numbered(1, 10), "/n10",
            [] { RecentNotes n = numbered(1, 9); n.insert(n.begin(), "/n10"); return n; }()},
    AddCase{"paths_differing_in_case_are_two_notes", {"/A.qlet"}, "/a.qlet", {"/a.qlet", "/A.qlet"}},
    AddCase{"any_bytes_are_a_path", {"/a"}, "/\xff\xc2\xa0=[x];", {"/\xff\xc2\xa0=[x];", "/a"}},
    AddCase{"an_empty_path_is_not_kept", {"/a"}, "", {"/a"}},
    AddCase{"a_line_break_is_not_kept", {"/a"}, "/b\nc", {"/a"}},
    AddCase{"a_carriage_return_is_not_kept", {"/a"}, "/b\rc", {"/a"}},
    AddCase{"a_trailing_blank_is_not_kept", {"/a"}, "/b ", {"/a"}},
    AddCase{"a_leading_tab_is_not_kept", {"/a"}, "\t/b", {"/a"}},
    AddCase{"a_blank_inside_is_kept", {}, "/my notes/a b.qlet", {"/my notes/a b.qlet"}}
), RowName());

struct AbsoluteCase {
    const char *name;
    std::string path;
    std::string folder;
    std::string expected;
};

class AbsolutePath : public testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsolutePath, NamesTheSameFileFromAnywhere)
{
    EXPECT_EQ(absoluteNotePath(GetParam().path, GetParam().folder), GetParam().expected);
}

// Single dots and repeated slashes can go by looking at the text alone, but ".." depends on the
// disk: its row expects /home/u not to be a real folder on the machine running the test. With no
// folder to join, a relative path is returned as it came.
INSTANTIATE_TEST_SUITE_P(Table, AbsolutePath, testing::Values(
    AbsoluteCase{"absolute_stays", "/home/u/a.qlet", "/tmp", "/home/u/a.qlet"},
    AbsoluteCase{"bare_name_joins_the_folder", "a.qlet", "/home/u", "/home/u/a.qlet"},
    AbsoluteCase{"dot_parts_dropped", "./sub/./a.qlet", "/home/u/", "/home/u/sub/a.qlet"},
    AbsoluteCase{"repeated_slashes_dropped", "//x///a.qlet", "/tmp", "/x/a.qlet"},
    AbsoluteCase{"dot_dot_after_a_missing_folder_stays", "../a.qlet", "/home/u", "/home/u/../a.qlet"},
    AbsoluteCase{"in_the_root_folder", "a", "/", "/a"},
    AbsoluteCase{"blanks_and_bytes_kept", " a \xff.qlet", "/d d", "/d d/ a \xff.qlet"},
    AbsoluteCase{"relative_without_a_folder_stays", "sub/a.qlet", "", "sub/a.qlet"}
), RowName());

// ".." against folders on disk: taken out after a real folder, kept after a link.
TEST(AbsolutePathOnDisk, DotDotLeavesARealFolderButNotALink)
{
    const TempFolder temp;
    const std::string root = temp.path().string();
    std::filesystem::create_directories(root + "/notes/sub");
    std::filesystem::create_directories(root + "/elsewhere/deep");
    // On disk, notes/link/.. is the folder elsewhere, not notes. Shortening the path as text would
    // therefore name a different file.
    std::filesystem::create_directory_symlink(root + "/elsewhere/deep", root + "/notes/link");
    EXPECT_EQ(absoluteNotePath("sub/../a.qlet", root + "/notes"), root + "/notes/a.qlet");
    // Step by step: ".." leaves notes for the root, notes/sub goes two levels down, and the last
    // two ".." climb back to the root.
    EXPECT_EQ(absoluteNotePath("../notes/sub/../../a.qlet", root + "/notes"), root + "/a.qlet");
    EXPECT_EQ(absoluteNotePath("link/../a.qlet", root + "/notes"), root + "/notes/link/../a.qlet");
    // Nothing is there to show whether the name is a folder or a link, so the ".." stays.
    EXPECT_EQ(absoluteNotePath("gone/../a.qlet", root + "/notes"), root + "/notes/gone/../a.qlet");
}

struct StartFolderCase {
    const char *name;
    std::string currentFileName;
    RecentNotes notes;
    std::string expected;
};

class DialogStartFolder : public testing::TestWithParam<StartFolderCase> {};

TEST_P(DialogStartFolder, IsTheOpenNotesElseTheMostRecentOnes)
{
    EXPECT_EQ(dialogStartFolder(GetParam().currentFileName, GetParam().notes, "/cwd"), GetParam().expected);
}

// "/cwd" only serves to complete a relative open note: "sub/a.qlet" gives "/cwd/sub". With no open
// note and no recent ones the answer is empty, not "/cwd", and the caller has to handle that.
INSTANTIATE_TEST_SUITE_P(Table, DialogStartFolder, testing::Values(
    StartFolderCase{"open_note_wins", "/notes/a.qlet", {"/recent/b.qlet"}, "/notes"},
    StartFolderCase{"relative_open_note_counts_from_the_current_folder", "sub/a.qlet", {"/recent/b.qlet"},
                    "/cwd/sub"},
    StartFolderCase{"new_note_takes_the_most_recent", "", {"/recent/b.qlet", "/older/c.qlet"}, "/recent"},
    StartFolderCase{"neither_gives_none", "", {}, ""}
), RowName());

// A settings file in a folder of its own.
class SettingsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so it needs a buffer it may change, and m_dir
        // can be set only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "test_recentnotes.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path(const std::string &name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

struct WriteCase {
    const char *name;
    std::string before;
    RecentNotes notes;
    std::string after;
};

// SettingsFile already is a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WritingRecentNotes : public SettingsFile, public testing::WithParamInterface<WriteCase> {};

TEST_P(WritingRecentNotes, ChangesOnlyItsOwnKeys)
{
    const WriteCase &c = GetParam();
    const std::string ini = path("quillbox.ini");
    writeBytes(ini, c.before);
    IniFile file(ini);
    writeRecentNotes(file, c.notes);
    // Both checks below go back to the file on disk, so the changes must be out of this object
    // first.
    file.flush();
    EXPECT_EQ(readBytes(ini), c.after);
    // A second IniFile shares nothing with the one that wrote, so this shows that the list
    // survives on disk.
    EXPECT_EQ(readRecentNotes(IniFile(ini)), c.notes);
}

// The uneven blanks, the comment and the empty line are what a writer that rebuilt the file from
// its keys would lose.
const std::string placement = "[TfrmMain]\r\nFormVersion=0\r\nNormPos=1 , 2 ,3,4\r\n; kept\r\n\r\n";

// New lines take the file's own line ending, and an empty file gets CRLF. A last line without an
// end gets one before the new section, or "y=2" and "[RecentNotes]" would run together. When the
// list shrinks from three to two, File3 stays as an empty key, which the reader skips.
INSTANTIATE_TEST_SUITE_P(Table, WritingRecentNotes, testing::Values(
    WriteCase{"empty_file_gains_the_section", "", {"/a", "/b"}, "[RecentNotes]\r\nFile1=/a\r\nFile2=/b\r\n"},
    WriteCase{"the_placement_stays_byte_for_byte", placement, {"/a"},
              placement + "[RecentNotes]\r\nFile1=/a\r\n"},
    WriteCase{"lf_file_without_a_last_line_end", "[Other]\nx = 1 \n;c\n\n[Tail]\ny=2", {"/a"},
              "[Other]\nx = 1 \n;c\n\n[Tail]\ny=2\n[RecentNotes]\nFile1=/a\n"},
    WriteCase{"existing_keys_change_in_place", "[RecentNotes]\r\nFile1=/old\r\n" + placement, {"/new", "/old"},
              "[RecentNotes]\r\nFile1=/new\r\nFile2=/old\r\n" + placement},
    WriteCase{"keys_spelled_as_the_file_spells_them", "[recentnotes]\r\nfile1=/old\r\n", {"/new"},
              "[recentnotes]\r\nfile1=/new\r\n"},
    WriteCase{"keys_past_a_shorter_list_are_emptied", "[RecentNotes]\nFile1=/a\nFile2=/a\nFile3=/b\n", {"/a", "/b"},
              "[RecentNotes]\nFile1=/a\nFile2=/b\nFile3=\n"},
    WriteCase{"a_full_list", "", numbered(1, 10),
              "[RecentNotes]\r\nFile1=/n1\r\nFile2=/n2\r\nFile3=/n3\r\nFile4=/n4\r\nFile5=/n5\r\nFile6=/n6\r\n"
              "File7=/n7\r\nFile8=/n8\r\nFile9=/n9\r\nFile10=/n10\r\n"},
    WriteCase{"bytes_written_as_they_are", "", {"/\xff\xc2\xa0=[x];"}, "[RecentNotes]\r\nFile1=/\xff\xc2\xa0=[x];\r\n"}
), RowName());

struct ReadCase {
    const char *name;
    std::string file;
    RecentNotes notes;
};

class ReadingRecentNotes : public SettingsFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadingRecentNotes, GivesTheKeysInOrder)
{
    writeBytes(path("quillbox.ini"), GetParam().file);
    EXPECT_EQ(readRecentNotes(IniFile(path("quillbox.ini"))), GetParam().notes);
}

// The number in the key sets the order, not the line it stands on. A gap does not end the reading:
// with File2 missing and File3 empty, File4 is still found. File10 is the last key looked at, even
// when the ones before it are absent.
INSTANTIATE_TEST_SUITE_P(Table, ReadingRecentNotes, testing::Values(
    ReadCase{"no_file", "", {}},
    ReadCase{"no_section", placement, {}},
    ReadCase{"in_key_order_not_line_order", "[RecentNotes]\nFile2=/b\nFile1=/a\n", {"/a", "/b"}},
    ReadCase{"gaps_and_empty_values_skipped", "[RecentNotes]\nFile1=/a\nFile3=\nFile4=/d\n", {"/a", "/d"}},
    ReadCase{"repeats_skipped", "[RecentNotes]\nFile1=/a\nFile2=/b\nFile3=/a\n", {"/a", "/b"}},
    ReadCase{"blanks_around_values_trimmed", "[RecentNotes]\r\nFile1 =  /a b \r\n", {"/a b"}},
    ReadCase{"an_eleventh_key_is_not_read", "[RecentNotes]\nFile10=/j\nFile11=/k\n", {"/j"}},
    ReadCase{"the_same_keys_elsewhere_are_not_ours", "[TfrmMain]\nFile1=/x\n[RecentNotes]\nFile2=/y\n", {"/y"}}
), RowName());

TEST_F(SettingsFile, NoteFileExistsOnlyForAFileThatIsThere)
{
    writeBytes(path("note.qlet"), "x");
    ASSERT_EQ(::symlink(path("note.qlet").c_str(), path("link.qlet").c_str()), 0);
    // gone.qlet is not created anywhere, so it serves both as the missing file and as the target
    // of the dangling link.
    ASSERT_EQ(::symlink(path("gone.qlet").c_str(), path("dangling.qlet").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder.qlet").c_str(), 0700), 0);
    // Links are followed, so one counts if a file is at its end. A folder does not count, even
    // with a note's extension.
    const std::pair<const char *, bool> cases[] = {
        {"note.qlet", true}, {"link.qlet", true}, {"gone.qlet", false}, {"dangling.qlet", false},
        {"folder.qlet", false},
    };
    for (const auto &[name, exists] : cases)
        EXPECT_EQ(noteFileExists(path(name)), exists) << name;
}

} // namespace
} // namespace quillary
