// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/inifile.h"
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

using quillary::IniFile;
using quillary::IniWriteError;
using quillary::readProfileFile;
using quillary::readProfileString;
using quillary::writeProfileString;

namespace {

// A file with the clutter hand edits leave behind.
const std::string kMixedFile =
    "; settings\r\n"
    "stray=before any section\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "  Flags = 7 \r\n"
    "ShowCmd=1\r\n"
    "\r\n"
    "[TfrmMain]\r\n"
    "; placement\r\n"
    "FormVersion=0\r\n"
    "ShowCmd = 3\r\n"
    "NormPos(1024x768)=10,20,650,500\r\n"
    "NormPos=1 , 2 ,3,4\r\n"
    "\r\n"
    "[Tail]\r\n"
    "last=x";

// A file's text, the entry looked up in it and what the reader must find. The optional keeps two
// outcomes apart: K= with nothing after it gives an empty string, while a missing key or section
// gives no value at all.
struct ReadCase {
    const char *name;
    std::string file;
    const char *section;
    const char *key;
    std::optional<std::string> expected;
};

class ReadProfileString : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadProfileString, FindsValue)
{
    const ReadCase &c = GetParam();
    // Both sides are optionals, so this checks presence as well as text: nullopt equals only
    // nullopt, and a row expecting an empty string fails when the key is not found.
    EXPECT_EQ(readProfileString(c.file, c.section, c.key), c.expected);
}

// The first section whose name matches is the only one searched, so with [S] A=1 [s] K=2 a lookup
// of K finds nothing, and within it the first matching key wins. Case is ignored for ASCII letters
// alone: byte C4 does not match E4, a capital and its small letter in Latin-1. A line splits at
// its first equals sign, so K=a=b gives a=b.
INSTANTIATE_TEST_SUITE_P(Table, ReadProfileString, testing::Values(
    ReadCase{"key_in_section", "[S]\nK=v\n", "S", "K", "v"},
    ReadCase{"section_case_ignored", "[tfrmmain]\nK=v\n", "TfrmMain", "K", "v"},
    ReadCase{"key_case_ignored", "[S]\nshowcmd=3\n", "S", "ShowCmd", "3"},
    ReadCase{"non_ascii_bytes_not_folded", "[S]\n\xC4=1\n", "S", "\xE4", std::nullopt},
    ReadCase{"blanks_around_equals_and_value", "[S]\n\t Key \t=  value \t\n", "S", "Key", "value"},
    ReadCase{"blanks_in_and_around_header", "  [ S ]  \nK=v\n", "S", "K", "v"},
    ReadCase{"inner_blanks_and_commas_kept", "[S]\nK= 1, 2 ,,3  4 \n", "S", "K", "1, 2 ,,3  4"},
    ReadCase{"equals_in_value_kept", "[S]\nK=a=b\n", "S", "K", "a=b"},
    ReadCase{"quotes_kept", "[S]\nK=\"x\"\n", "S", "K", "\"x\""},
    ReadCase{"empty_value_is_present", "[S]\nK=\n", "S", "K", ""},
    ReadCase{"missing_key", "[S]\nK=v\n", "S", "L", std::nullopt},
    ReadCase{"missing_section", "[S]\nK=v\n", "T", "K", std::nullopt},
    ReadCase{"empty_file", "", "S", "K", std::nullopt},
    ReadCase{"key_of_other_section_not_seen", "[A]\nK=a\n[B]\nL=b\n", "B", "K", std::nullopt},
    ReadCase{"key_before_any_section_not_seen", "K=v\n[S]\n", "S", "K", std::nullopt},
    ReadCase{"comment_is_not_a_key", "[S]\n;K=v\n", "S", "K", std::nullopt},
    ReadCase{"indented_comment_is_not_a_key", "[S]\n  ;K=v\n", "S", "K", std::nullopt},
    ReadCase{"line_without_equals_is_not_a_key", "[S]\nK\n", "S", "K", std::nullopt},
    ReadCase{"comments_and_blank_lines_skipped", "[S]\n\n; c\n\nK=v\n", "S", "K", "v"},
    ReadCase{"first_key_wins", "[S]\nK=1\nk=2\n", "S", "K", "1"},
    ReadCase{"first_section_wins", "[S]\nA=1\n[s]\nK=2\nA=3\n", "S", "A", "1"},
    ReadCase{"later_duplicate_section_not_seen", "[S]\nA=1\n[s]\nK=2\n", "S", "K", std::nullopt},
    ReadCase{"key_with_suffix", "[S]\nNormPos=1,1,1,1\nNormPos(1024x768)=2,2,2,2\n", "S", "NormPos(1024x768)",
             "2,2,2,2"},
    ReadCase{"plain_key_beside_suffix", "[S]\nNormPos(1024x768)=2,2,2,2\nNormPos=1,1,1,1\n", "S", "NormPos",
             "1,1,1,1"},
    ReadCase{"suffix_is_not_a_prefix_match", "[S]\nNormPos(1024x768)=2,2,2,2\n", "S", "NormPos", std::nullopt},
    ReadCase{"crlf_value_has_no_cr", "[S]\r\nK=v\r\nL=w\r\n", "S", "K", "v"},
    ReadCase{"last_line_without_line_end", "[S]\r\nK=v", "S", "K", "v"},
    ReadCase{"header_without_line_end_then_nothing", "[S]", "S", "K", std::nullopt},
    ReadCase{"mixed_file_other_section", kMixedFile, "other", "flags", "7"},
    ReadCase{"mixed_file_tail_without_line_end", kMixedFile, "Tail", "last", "x"},
    ReadCase{"mixed_file_hand_edited_list", kMixedFile, "TfrmMain", "NormPos", "1 , 2 ,3,4"}),
    quillary::RowName());

struct WriteCase {
    const char *name;
    std::string before;
    const char *section;
    const char *key;
    const char *value;
    std::string after;
};

class WriteProfileString : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteProfileString, ChangesOnlyWhatItMust)
{
    const WriteCase &c = GetParam();
    const std::string written = writeProfileString(c.before, c.section, c.key, c.value);
    EXPECT_EQ(written, c.after);
    // Reading back ties the two functions together: both must pick the same section and key among
    // duplicates. With K=1 and K=2 in the file, writing 3 changes the first line, and that is the
    // one the reader returns.
    EXPECT_EQ(readProfileString(written, c.section, c.key), c.value);
}

// An existing key has its line rewritten in the file's own spelling, without indentation or blanks
// around the equals sign. A new key goes after the last line of its section that is neither blank
// nor a comment, or else right after the header, so a comment leading into the next section stays
// with it. Added lines take the style of the first line end in the file, CRLF where there is none.
// A last line without a line end gets one only when something is added after it.
INSTANTIATE_TEST_SUITE_P(Table, WriteProfileString, testing::Values(
    WriteCase{"empty_file_gets_section_with_crlf", "", "TfrmMain", "FormVersion", "0",
              "[TfrmMain]\r\nFormVersion=0\r\n"},
    WriteCase{"replace_in_place_crlf", "[S]\r\nA=1\r\nB=2\r\nC=3\r\n", "S", "B", "9",
              "[S]\r\nA=1\r\nB=9\r\nC=3\r\n"},
    WriteCase{"replace_keeps_file_spelling", "[s]\nshowCMD=1\n", "S", "ShowCmd", "3", "[s]\nshowCMD=3\n"},
    WriteCase{"replace_normalises_blanks_around_equals", "[S]\n  K =  1 \nL=2\n", "S", "K", "5", "[S]\nK=5\nL=2\n"},
    WriteCase{"replace_empty_value", "[S]\nK=\n", "S", "K", "1", "[S]\nK=1\n"},
    WriteCase{"replace_last_line_without_line_end", "[S]\r\nK=1", "S", "K", "2", "[S]\r\nK=2"},
    WriteCase{"replace_first_of_duplicate_keys", "[S]\nK=1\nK=2\n", "S", "K", "3", "[S]\nK=3\nK=2\n"},
    WriteCase{"replace_only_in_its_section", "[A]\nK=1\n[B]\nK=2\n", "B", "K", "3", "[A]\nK=1\n[B]\nK=3\n"},
    WriteCase{"replace_plain_key_beside_suffix",
              "[S]\r\nNormPos(1024x768)=1,2,3,4\r\nNormPos=1,2,3,4\r\n", "S", "NormPos", "5,6,7,8",
              "[S]\r\nNormPos(1024x768)=1,2,3,4\r\nNormPos=5,6,7,8\r\n"},
    WriteCase{"append_suffixed_key_beside_plain", "[S]\r\nNormPos=1,2,3,4\r\n", "S", "NormPos(800x600)",
              "5,6,7,8", "[S]\r\nNormPos=1,2,3,4\r\nNormPos(800x600)=5,6,7,8\r\n"},
    WriteCase{"append_at_end_of_last_section", "[S]\r\nA=1\r\n", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
    WriteCase{"append_before_next_section", "[A]\na=1\n[B]\nb=2\n", "A", "c", "3", "[A]\na=1\nc=3\n[B]\nb=2\n"},
    WriteCase{"append_before_trailing_blank_lines", "[A]\na=1\n\n\n[B]\n", "A", "c", "3",
              "[A]\na=1\nc=3\n\n\n[B]\n"},
    WriteCase{"append_leaves_comment_of_next_section", "[A]\na=1\n; about B\n[B]\n", "A", "c", "3",
              "[A]\na=1\nc=3\n; about B\n[B]\n"},
    WriteCase{"append_after_comment_between_keys", "[A]\na=1\n; note\nb=2\n", "A", "c", "3",
              "[A]\na=1\n; note\nb=2\nc=3\n"},
    WriteCase{"append_after_line_without_equals", "[A]\nloose text\n", "A", "c", "3", "[A]\nloose text\nc=3\n"},
    WriteCase{"append_under_bare_header", "[A]\n\n[B]\n", "A", "c", "3", "[A]\nc=3\n\n[B]\n"},
    WriteCase{"append_beside_commented_key", "[A]\n;c=1\n", "A", "c", "2", "[A]\nc=2\n;c=1\n"},
    WriteCase{"append_to_first_of_duplicate_sections", "[A]\na=1\n[B]\n[A]\n", "a", "c", "3",
              "[A]\na=1\nc=3\n[B]\n[A]\n"},
    WriteCase{"append_after_last_line_without_line_end", "[A]\na=1\nb=2", "A", "c", "3", "[A]\na=1\nb=2\nc=3\n"},
    WriteCase{"append_after_header_without_line_end", "[A]", "A", "c", "3", "[A]\r\nc=3\r\n"},
    WriteCase{"new_section_at_end_lf", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
    WriteCase{"new_section_after_blank_line", "[A]\r\na=1\r\n\r\n", "B", "b", "2",
              "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"},
    WriteCase{"new_section_after_last_line_without_line_end", "[A]\r\na=1", "B", "b", "2",
              "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    WriteCase{"new_section_in_file_of_comments", "; only a comment", "B", "b", "2",
              "; only a comment\r\n[B]\r\nb=2\r\n"},
    WriteCase{"line_end_style_from_first_line_end", "[A]\na=1\r\n", "A", "b", "2", "[A]\na=1\r\nb=2\n"},
    WriteCase{"value_with_commas_and_blanks_exact", "[S]\nK=1\n", "S", "K", "1, 2 ,3  4", "[S]\nK=1, 2 ,3  4\n"},
    WriteCase{"mixed_file_one_line_changes", kMixedFile, "TfrmMain", "ShowCmd", "2",
              "; settings\r\n"
              "stray=before any section\r\n"
              "\r\n"
              "[ Other ]\r\n"
              "  Flags = 7 \r\n"
              "ShowCmd=1\r\n"
              "\r\n"
              "[TfrmMain]\r\n"
              "; placement\r\n"
              "FormVersion=0\r\n"
              "ShowCmd=2\r\n"
              "NormPos(1024x768)=10,20,650,500\r\n"
              "NormPos=1 , 2 ,3,4\r\n"
              "\r\n"
              "[Tail]\r\n"
              "last=x"},
    WriteCase{"mixed_file_one_line_added", kMixedFile, "TfrmMain", "Visible", "0",
              "; settings\r\n"
              "stray=before any section\r\n"
              "\r\n"
              "[ Other ]\r\n"
              "  Flags = 7 \r\n"
              "ShowCmd=1\r\n"
              "\r\n"
              "[TfrmMain]\r\n"
              "; placement\r\n"
              "FormVersion=0\r\n"
              "ShowCmd = 3\r\n"
              "NormPos(1024x768)=10,20,650,500\r\n"
              "NormPos=1 , 2 ,3,4\r\n"
              "Visible=0\r\n"
              "\r\n"
              "[Tail]\r\n"
              "last=x"}),
    quillary::RowName());

struct BadWriteCase {
    const char *name;
    const char *section;
    const char *key;
    const char *value;
};

class WriteProfileStringRejects : public testing::TestWithParam<BadWriteCase> {};

TEST_P(WriteProfileStringRejects, EntriesThatWouldNotReadBack)
{
    const BadWriteCase &c = GetParam();
    // The file text is well formed and already holds K in S, so an exception can only come from
    // the entry itself.
    EXPECT_THROW(writeProfileString("[S]\nK=1\n", c.section, c.key, c.value), std::invalid_argument);
}

// Written as they are, such entries would change their meaning. The value with [X] on a second
// line would open another section, K=L would split into K with the value L=1, and ;K would be
// skipped as a comment. Blanks at the ends are trimmed in reading, so a key with one could not be
// told from plain K.
INSTANTIATE_TEST_SUITE_P(Table, WriteProfileStringRejects, testing::Values(
    BadWriteCase{"line_feed_in_value", "S", "K", "1\n[X]"},
    BadWriteCase{"carriage_return_in_value", "S", "K", "1\r2"},
    BadWriteCase{"line_break_in_key", "S", "K\nL", "1"},
    BadWriteCase{"line_break_in_section", "S\nT", "K", "1"},
    BadWriteCase{"bracket_in_section", "S]", "K", "1"},
    BadWriteCase{"blank_around_section", " S", "K", "1"},
    BadWriteCase{"equals_in_key", "S", "K=L", "1"},
    BadWriteCase{"key_reads_as_comment", "S", ";K", "1"},
    BadWriteCase{"key_reads_as_header", "S", "[K", "1"},
    BadWriteCase{"blank_around_key", "S", "K ", "1"}),
    quillary::RowName());

// A fresh folder per test, removed afterwards.
class IniFileOnDisk : public testing::Test {
protected:
    std::string pathOf(const char *name) const { return (m_dir / name).string(); }

    quillary::TempFolder m_temp{"test_inifile"};
    // Initialised from m_temp, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    std::filesystem::path m_dir = m_temp.path();
};

TEST_F(IniFileOnDisk, MissingFileReadsEmpty)
{
    EXPECT_EQ(readProfileFile(pathOf("absent.ini")), "");
    EXPECT_EQ(readProfileFile(m_dir.string()), ""); // a folder is not a settings file
    EXPECT_FALSE(IniFile(pathOf("absent.ini")).read("TfrmMain", "FormVersion").has_value());
}

TEST_F(IniFileOnDisk, FirstFlushCreatesFileThenReadsBack)
{
    const std::string path = pathOf("quillbox.ini");
    IniFile ini(path);
    ini.write("TfrmMain", "FormVersion", "0");
    ini.write("TfrmMain", "NormPos(1024x768)", "10,20,650,500");
    ini.write("TfrmMain", "Visible", "0");
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing reaches the disk before flush
    ini.flush();

    // The keys stand in the order they were written. The lines end in CRLF because the file
    // started out empty and had no line end to copy.
    EXPECT_EQ(quillary::readBytes(path), "[TfrmMain]\r\nFormVersion=0\r\nNormPos(1024x768)=10,20,650,500\r\nVisible=0\r\n");
    // A second object has to load the file, so this reads what reached the disk and not what ini
    // still holds in memory. The lookup uses other case than the file: 1024X768 matches 1024x768.
    const IniFile reread(path);
    EXPECT_EQ(reread.read("tfrmmain", "normpos(1024X768)"), "10,20,650,500");
}

TEST_F(IniFileOnDisk, RewriteKeepsEverythingElse)
{
    const std::string path = pathOf("quillbox.ini");
    quillary::writeBytes(path, "; mine\n[Other]\nx = 1\n\n[TfrmMain]\nShowCmd=1\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read("TfrmMain", "ShowCmd"), "1");
    ini.write("TfrmMain", "ShowCmd", "3");
    ini.write("TfrmMain", "Visible", "1");
    ini.flush();
    // Only the ShowCmd line is rewritten: x = 1 keeps its blanks, which a rewritten line would
    // lose, and the added Visible line ends in LF like the rest of the file.
    EXPECT_EQ(quillary::readBytes(path), "; mine\n[Other]\nx = 1\n\n[TfrmMain]\nShowCmd=3\nVisible=1\n");
}

TEST_F(IniFileOnDisk, FlushWithoutWritesTouchesNothing)
{
    // The folder does not exist, so an attempt to write would throw, as the next test shows. A
    // flush that passes here therefore did not try, since no write came before it.
    const std::string path = pathOf("no-folder/quillbox.ini");
    IniFile ini(path);
    EXPECT_NO_THROW(ini.flush());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileOnDisk, FailedWriteNamesTheFile)
{
    const std::string path = pathOf("no-folder/quillbox.ini");
    IniFile ini(path);
    ini.write("TfrmMain", "FormVersion", "0");
    // Caught by hand instead of with EXPECT_THROW because the text and code of the error are
    // checked too. FAIL returns from the test if flush does not throw.
    try {
        ini.flush();
        FAIL() << "flush into a missing folder succeeded";
    } catch (const IniWriteError &error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
        EXPECT_NE(error.code(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A way to put something at the settings path that exists but cannot be read as settings: no read
// permission, no writer at the other end, or no end to the data.
struct UnreadableCase {
    const char *name;
    // Makes the settings file at the path given; false where this machine cannot.
    bool (*make)(const std::string &path);
    bool asNobody; // root may read anything
};

// IniFileOnDisk already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class UnreadableSettings : public IniFileOnDisk, public testing::WithParamInterface<UnreadableCase> {};

// What cannot be read must not be written either: taking such a file as empty and flushing would
// replace the entries in it, here x=1 under [Other], with the new ones alone. The lookup finds
// nothing, and flush throws the same error as for a missing folder.
TEST_P(UnreadableSettings, ReadAsEmptyAndNeverWritten)
{
    const UnreadableCase &c = GetParam();
    const std::string path = pathOf("quillbox.ini");
    if (!c.make(path))
        GTEST_SKIP() << "cannot make this file here";
    // The child may run as another user. With the folder open to everyone, its permissions do not
    // stop the child from creating or renaming files there, so a refusal to write comes from
    // IniFile and not from the folder.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    // In a child stopped after a while: a FIFO or a device must not hold up start-up.
    const quillary::ChildOutcome outcome = quillary::runInChild([&] {
        IniFile ini(path);
        // A value found here goes in front of the rest of the report, so the one comparison with
        // the error text below fails both when something was read and when flush succeeded, for
        // example with "read a value; written".
        std::string report = ini.read("TfrmMain", "FormVersion") ? "read a value; " : "";
        ini.write("TfrmMain", "FormVersion", "0");
        try {
            ini.flush();
            report += "written";
        } catch (const IniWriteError &error) {
            report += error.what();
        }
        return report;
    }, c.asNobody, 5);

    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.report, "Unable to write to " + path);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // st_mode holds the file type as well as the permissions, and another inode number would show
    // that the file was replaced, as a rename over it does.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Contents are compared for the regular file only: opening the FIFO for reading would wait for
    // a writer, and the device behind the link has no end.
    if (S_ISREG(after.st_mode)) {
        EXPECT_EQ(quillary::readBytes(path), "[Other]\nx=1\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableSettings, testing::Values(
    UnreadableCase{"write_only_file",
                   [](const std::string &p) {
                       quillary::writeBytes(p, "[Other]\nx=1\n");
                       // Root hands the file to the user the child runs as. Mode 0200 lets the
                       // owner write but not read; left with root, the file would give that user
                       // no right at all, and the row would not show that a writable file is
                       // refused for being unreadable. Without root the file already belongs to
                       // this process.
                       if (::geteuid() == 0 && ::chown(p.c_str(), quillary::kNobody, quillary::kNobody) != 0)
                           return false;
                       return ::chmod(p.c_str(), 0200) == 0;
                   },
                   true},
    UnreadableCase{"fifo", [](const std::string &p) { return ::mkfifo(p.c_str(), 0666) == 0; }, false},
    UnreadableCase{"link_to_endless_device",
                   [](const std::string &p) { return ::symlink("/dev/zero", p.c_str()) == 0; }, false}),
    quillary::RowName());

} // namespace
