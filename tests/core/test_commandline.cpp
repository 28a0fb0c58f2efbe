// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/commandline.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using quillary::StartAction;

// A row of the ParseCommandLine tables. The test compares all four expected fields, so a row that
// leaves out rejectedOption and mergeFiles still demands that both come back empty.
struct CommandLineCase {
    const char *name;
    // May be empty, which gives an argument count of 0 and an argv that holds nothing but its
    // closing null.
    std::vector<std::string> argv; // the program name first
    // Takes the place of the disk, so a row needs no real file. It decides the cases where a word
    // starts with a dash, as such a word is a file when it exists.
    std::set<std::string> existing; // paths that exist
    StartAction action;
    std::string fileArgument;
    std::string rejectedOption = std::string();
    std::vector<std::string> mergeFiles = {};
};

class ParseCommandLine : public testing::TestWithParam<CommandLineCase> {};

// Builds from the row the argc and argv that main would get, parses them and compares the result.
// Rows that expect an export belong to ParseExport, since the export fields are not looked at
// here.
TEST_P(ParseCommandLine, GivesTheStartAction)
{
    const CommandLineCase &c = GetParam();
    std::vector<char *> argv;
    // The parser takes plain char pointers as main does, hence the cast. They point into the row's
    // own strings, which outlive the call; iterating by value would leave them dangling.
    for (const std::string &arg : c.argv)
        argv.push_back(const_cast<char *>(arg.c_str()));
    // Ends argv with a null pointer, as main's argv ends. The count passed below comes from c.argv
    // and leaves it out: for "quillary", "-x" argc is 2 and argv[2] is null.
    argv.push_back(nullptr);
    const quillary::CommandLine result = quillary::parseCommandLine(
        int(c.argv.size()), argv.data(), [&c](const std::string &path) { return c.existing.count(path) > 0; });
    EXPECT_EQ(result.action, c.action);
    EXPECT_EQ(result.fileArgument, c.fileArgument);
    EXPECT_EQ(result.rejectedOption, c.rejectedOption);
    EXPECT_EQ(result.mergeFiles, c.mergeFiles);
}

// Short names for the actions, to keep a table row on one line.
constexpr StartAction Open = StartAction::OpenWindow;
constexpr StartAction Help = StartAction::PrintHelp;
constexpr StartAction Version = StartAction::PrintVersion;
constexpr StartAction Reject = StartAction::RejectOption;
constexpr StartAction Merge = StartAction::MergeNotes;

// The first argument that is neither empty nor an option becomes the note, byte for byte: blanks
// and quotes stay, and so does a lone \xE9, which is not valid UTF-8. With "" and "notes.qlet" the
// empty one is skipped and notes.qlet opens. Once there is a note, further files and unknown
// options are ignored, whether or not a double dash comes between.
INSTANTIATE_TEST_SUITE_P(FileArgument, ParseCommandLine, testing::Values(
    CommandLineCase{"no_argv_at_all", {}, {}, Open, ""},
    CommandLineCase{"only_program_name", {"quillary"}, {}, Open, ""},
    CommandLineCase{"one_argument_with_blanks", {"quillary", "/home/u/My Notes/a b.qlet"}, {}, Open, "/home/u/My Notes/a b.qlet"},
    CommandLineCase{"empty_argument_is_none", {"quillary", ""}, {}, Open, ""},
    CommandLineCase{"empty_argument_then_file", {"quillary", "", "notes.qlet"}, {}, Open, "notes.qlet"},
    CommandLineCase{"extra_arguments_ignored", {"quillary", "first.qlet", "second.qlet"}, {}, Open, "first.qlet"},
    CommandLineCase{"argument_used_unchanged", {"quillary", " \"x\"\\\xE9 "}, {}, Open, " \"x\"\\\xE9 "},
    CommandLineCase{"lone_dash_is_a_file_name", {"quillary", "-"}, {}, Open, "-"},
    CommandLineCase{"unknown_options_after_the_file_are_ignored", {"quillary", "a.qlet", "-x", "--frobnicate"}, {}, Open, "a.qlet"},
    CommandLineCase{"options_after_double_dash_and_file_are_files", {"quillary", "--", "a.qlet", "--help"}, {}, Open, "a.qlet"},
    CommandLineCase{"options_after_file_and_double_dash_are_files", {"quillary", "a.qlet", "--", "-v"}, {}, Open, "a.qlet"}),
    quillary::RowName());

// Help and version are still looked for after the note, unlike unknown options: "a.qlet -x --help"
// passes over -x and prints the help. The first of the two wins, and they win even over an
// existing file of that name. A double dash ends the options, so "-- --help" opens a file named
// --help, "-- --" opens one named --, and an empty argument after it is still skipped.
INSTANTIATE_TEST_SUITE_P(Options, ParseCommandLine, testing::Values(
    CommandLineCase{"long_help", {"quillary", "--help"}, {}, Help, ""},
    CommandLineCase{"short_help", {"quillary", "-h"}, {}, Help, ""},
    CommandLineCase{"long_version", {"quillary", "--version"}, {}, Version, ""},
    CommandLineCase{"short_version", {"quillary", "-v"}, {}, Version, ""},
    CommandLineCase{"help_after_empty_argument", {"quillary", "", "--help"}, {}, Help, ""},
    CommandLineCase{"first_option_wins", {"quillary", "--version", "--help"}, {}, Version, ""},
    CommandLineCase{"version_after_the_file", {"quillary", "note.qlet", "--version"}, {}, Version, ""},
    CommandLineCase{"help_after_the_file_and_an_unknown_option", {"quillary", "a.qlet", "-x", "--help"}, {}, Help, ""},
    CommandLineCase{"short_help_after_a_dash_file", {"quillary", "-notes.qlet", "-h"}, {"-notes.qlet"}, Help, ""},
    CommandLineCase{"help_wins_over_a_file_of_that_name", {"quillary", "--help"}, {"--help"}, Help, ""},
    CommandLineCase{"double_dash_opens_a_file_named_help", {"quillary", "--", "--help"}, {}, Open, "--help"},
    CommandLineCase{"double_dash_opens_a_missing_dash_file", {"quillary", "--", "", "-x"}, {}, Open, "-x"},
    CommandLineCase{"double_dash_alone_is_no_file", {"quillary", "--"}, {}, Open, ""},
    CommandLineCase{"second_double_dash_is_the_file", {"quillary", "--", "--"}, {}, Open, "--"}),
    quillary::RowName());

// Before the note, a word with a leading dash is rejected unless a file of that name exists:
// -notes.qlet opens because the row lists it as existing. Parsing stops at the rejected word, so
// "-x --help" rejects -x without reaching the help. Options are matched whole, which makes
// --help=yes unknown. The word comes back unchanged in rejectedOption, and fileArgument stays
// empty.
INSTANTIATE_TEST_SUITE_P(UnknownOptions, ParseCommandLine, testing::Values(
    CommandLineCase{"short_option_rejected", {"quillary", "-x"}, {}, Reject, "", "-x"},
    CommandLineCase{"long_option_rejected", {"quillary", "--frobnicate"}, {}, Reject, "", "--frobnicate"},
    CommandLineCase{"help_with_a_value_rejected", {"quillary", "--help=yes"}, {}, Reject, "", "--help=yes"},
    CommandLineCase{"rejected_before_a_file", {"quillary", "-x", "a.qlet"}, {"a.qlet"}, Reject, "", "-x"},
    CommandLineCase{"rejected_before_a_later_help", {"quillary", "-x", "--help"}, {}, Reject, "", "-x"},
    CommandLineCase{"existing_dash_file_opens", {"quillary", "-notes.qlet"}, {"-notes.qlet"}, Open, "-notes.qlet"},
    CommandLineCase{"existing_double_dash_file_opens", {"quillary", "--notes"}, {"--notes"}, Open, "--notes"}),
    quillary::RowName());

// QApplication takes these out of argv; they are neither options of ours nor files.
INSTANTIATE_TEST_SUITE_P(QtOptions, ParseCommandLine, testing::Values(
    CommandLineCase{"platform_and_its_value_skipped", {"quillary", "-platform", "offscreen", "a.qlet"}, {}, Open, "a.qlet"},
    CommandLineCase{"two_dash_form_skipped", {"quillary", "--style", "fusion", "--help"}, {}, Help, ""},
    CommandLineCase{"flag_skipped", {"quillary", "-reverse", "a.qlet"}, {}, Open, "a.qlet"},
    CommandLineCase{"joined_value_skipped", {"quillary", "-style=fusion", "-x"}, {}, Reject, "", "-x"},
    CommandLineCase{"value_option_at_the_end", {"quillary", "-display"}, {}, Open, ""},
    CommandLineCase{"taken_by_qt_even_after_double_dash", {"quillary", "--", "-name", "n", "b.qlet"}, {}, Open, "b.qlet"},
    CommandLineCase{"unknown_to_qt_is_rejected", {"quillary", "-sync"}, {}, Reject, "", "-sync"}),
    quillary::RowName());

// A row for the export. The defaults serve rows that expect another action, where format, note and
// output are not compared; an export row has to give all three.
struct ExportCase {
    const char *name;
    std::vector<std::string> argv;
    StartAction action;
    quillary::ExportFormat format = quillary::ExportFormat::Pdf;
    std::string note = std::string();
    std::string output = std::string();
};

class ParseExport : public testing::TestWithParam<ExportCase> {};

TEST_P(ParseExport, GivesTheFormatTheNoteAndTheOutput)
{
    const ExportCase &c = GetParam();
    std::vector<char *> argv;
    for (const std::string &arg : c.argv)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    // No path exists here, so a note named -n.qlet is accepted because of its place after the
    // format, not because it was found on disk.
    const quillary::CommandLine result =
        quillary::parseCommandLine(int(c.argv.size()), argv.data(), [](const std::string &) { return false; });
    EXPECT_EQ(result.action, c.action);
    // The remaining fields are checked for a real export alone. For other actions they are left
    // open, so the row that opens a.qlet tells nothing about fileArgument.
    if (c.action == StartAction::ExportNote) {
        EXPECT_EQ(result.exportFormat, c.format);
        EXPECT_EQ(result.fileArgument, c.note);
        EXPECT_EQ(result.exportOutput, c.output);
    }
}

constexpr StartAction Export = StartAction::ExportNote;
constexpr StartAction BadExport = StartAction::RejectExport;

// The option needs a format, a note and an output after it, and rejects the export when one is
// missing or the format is not spelled exactly: "PDF" fails where "pdf" works. The two names are
// taken by position, so "txt -n.qlet --help" writes to a file named --help instead of printing the
// help. The option counts ahead of the note only: after a note or a double dash the window opens,
// and an earlier --help wins.
INSTANTIATE_TEST_SUITE_P(Export, ParseExport, testing::Values(
    ExportCase{"pdf", {"quillary", "--export", "pdf", "a.qlet", "a.pdf"}, Export, quillary::ExportFormat::Pdf, "a.qlet", "a.pdf"},
    ExportCase{"html", {"quillary", "--export", "html", "a.qlet", "o.html"}, Export, quillary::ExportFormat::Html, "a.qlet", "o.html"},
    ExportCase{"markdown", {"quillary", "--export", "md", "a.qlet", "o.md"}, Export, quillary::ExportFormat::Markdown, "a.qlet", "o.md"},
    ExportCase{"plain_text", {"quillary", "--export", "txt", "a.qlet", "o"}, Export, quillary::ExportFormat::PlainText, "a.qlet", "o"},
    ExportCase{"dash_names_taken_as_they_are", {"quillary", "--export", "txt", "-n.qlet", "--help"}, Export, quillary::ExportFormat::PlainText, "-n.qlet", "--help"},
    ExportCase{"after_a_qt_option", {"quillary", "-platform", "xcb", "--export", "md", "a", "b"}, Export, quillary::ExportFormat::Markdown, "a", "b"},
    ExportCase{"unknown_format", {"quillary", "--export", "docx", "a.qlet", "o.docx"}, BadExport},
    ExportCase{"format_in_capitals", {"quillary", "--export", "PDF", "a.qlet", "o.pdf"}, BadExport},
    ExportCase{"output_missing", {"quillary", "--export", "pdf", "a.qlet"}, BadExport},
    ExportCase{"nothing_after_it", {"quillary", "--export"}, BadExport},
    ExportCase{"help_before_it_wins", {"quillary", "--help", "--export", "pdf", "a", "b"}, StartAction::PrintHelp},
    ExportCase{"after_the_note_ignored", {"quillary", "a.qlet", "--export", "pdf", "a", "b"}, StartAction::OpenWindow},
    ExportCase{"after_double_dash_a_file", {"quillary", "--", "--export", "pdf", "a", "b"}, StartAction::OpenWindow}),
    quillary::RowName());

// Looks for the synopsis anywhere in the help, so the text around it may change freely while the
// order of the three arguments is held fast.
TEST(CommandLineTexts, HelpTellsTheExport)
{
    EXPECT_NE(quillary::usageText().find("--export FORMAT NOTE-FILE OUT"), std::string::npos);
}

// git's merge driver: the files follow, whatever they look like.
INSTANTIATE_TEST_SUITE_P(MergeDriver, ParseCommandLine, testing::Values(
    CommandLineCase{"merge_takes_the_files_and_the_path", {"quillary", "--merge", ".merge_file_a", "n.qlet", ".merge_file_b", "dir/n.qlet"},
                    {}, Merge, "", "", {".merge_file_a", "n.qlet", ".merge_file_b", "dir/n.qlet"}},
    CommandLineCase{"merge_files_may_look_like_options", {"quillary", "--merge", "-o", "--help", "-v"}, {}, Merge, "", "",
                    {"-o", "--help", "-v"}},
    CommandLineCase{"merge_after_a_qt_option", {"quillary", "-platform", "offscreen", "--merge", "o", "a", "b"}, {}, Merge, "",
                    "", {"o", "a", "b"}},
    CommandLineCase{"merge_without_files_is_still_the_driver", {"quillary", "--merge"}, {}, Merge, ""},
    CommandLineCase{"merge_after_the_note_is_ignored", {"quillary", "a.qlet", "--merge", "o", "a", "b"}, {}, Open, "a.qlet"},
    CommandLineCase{"merge_after_double_dash_is_a_note", {"quillary", "--", "--merge"}, {}, Open, "--merge"}),
    quillary::RowName());

// Compares the whole text, so line breaks count, the last one included. The licence line is split
// over two literals that the compiler joins; the blank before the address belongs to the first of
// them.
TEST(CommandLineTexts, VersionKeepsItsFirstLineThenGivesCopyrightAndLicence)
{
    EXPECT_EQ(quillary::versionText("1.2.3.4"),
              "Quillary 1.2.3.4\n"
              "Copyright (C) 2026 The Quillary developers\n"
              "License GPL-3.0-or-later: GNU General Public License, version 3 or later "
              "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n");
}

// The option appears in quotes exactly as it was typed, and the message ends with a line break so
// that the shell's prompt starts on a new line.
TEST(CommandLineTexts, RejectionNamesTheOptionAndTheHelp)
{
    EXPECT_EQ(quillary::rejectionText("-x"), "quillary: unknown option '-x'\nTry 'quillary --help'.\n");
}

} // namespace
