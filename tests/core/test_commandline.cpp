#include "document/commandline.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

struct SplitCase {
    const char *name;
    std::string commandLine;
    std::vector<std::string> tokens;
    std::string argument;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheTokens)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(quillary::splitCommandLine(c.commandLine), c.tokens);
}

TEST_P(SplitCommandLine, GivesTheArgument)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(quillary::commandLineArgument(c.commandLine), c.argument);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitCommandLine, testing::Values(
    SplitCase{"only_program_name", "quillary.exe", {"quillary.exe"}, ""},
    SplitCase{"empty_line", "", {}, ""},
    SplitCase{"blanks_around_program_name", "  quillary.exe   ", {"quillary.exe"}, ""},
    SplitCase{"plain_argument", "quillary.exe notes.qlet", {"quillary.exe", "notes.qlet"}, "notes.qlet"},
    SplitCase{"quoted_path_with_blanks", R"(quillary.exe "C:\My Notes\to do.qlet")",
              {"quillary.exe", R"(C:\My Notes\to do.qlet)"}, R"(C:\My Notes\to do.qlet)"},
    SplitCase{"quoted_program_name", R"("C:\Program Files\Quillary\quillary.exe" a.qlet)",
              {R"(C:\Program Files\Quillary\quillary.exe)", "a.qlet"}, "a.qlet"},
    SplitCase{"quoted_folder_joins_following_file", R"(q "C:\My Notes"\todo.qlet)",
              {"q", R"(C:\My Notes\todo.qlet)"}, R"(C:\My Notes\todo.qlet)"},
    SplitCase{"quoted_stretch_in_the_middle_joins", R"(q C:\"My Notes"\a.qlet)",
              {"q", R"(C:\My Notes\a.qlet)"}, R"(C:\My Notes\a.qlet)"},
    SplitCase{"empty_pair_is_no_argument", R"(q "")", {"q"}, ""},
    SplitCase{"empty_pair_blank_then_file", R"(q "" notes.qlet)", {"q", "notes.qlet"}, "notes.qlet"},
    SplitCase{"empty_pair_directly_before_file", R"(q """"notes.qlet)", {"q", "notes.qlet"}, "notes.qlet"},
    SplitCase{"empty_pair_inside_token_is_dropped", R"(q a""b)", {"q", "ab"}, "ab"},
    SplitCase{"lone_quote_after_empty_pair_is_an_empty_token", R"(q """ x)", {"q", " x"}, " x"},
    SplitCase{"unterminated_quote_runs_to_end", R"(q "C:\my notes\a.qlet)",
              {"q", R"(C:\my notes\a.qlet)"}, R"(C:\my notes\a.qlet)"},
    SplitCase{"tabs_and_control_bytes_separate", "q\t\x01" "a.qlet\x1F\x0D\x0A" "b", {"q", "a.qlet", "b"}, "a.qlet"},
    SplitCase{"byte_127_is_ordinary", "q a\x7F", {"q", "a\x7F"}, "a\x7F"},
    SplitCase{"backslashes_are_ordinary", R"(q \\server\share\"x y"\ z)",
              {"q", R"(\\server\share\x y\)", "z"}, R"(\\server\share\x y\)"},
    SplitCase{"high_bytes_are_ordinary", "q \xE9t\xE9.qlet \xA0x", {"q", "\xE9t\xE9.qlet", "\xA0x"}, "\xE9t\xE9.qlet"},
    SplitCase{"extra_arguments_ignored", "q first.qlet second.qlet third", {"q", "first.qlet", "second.qlet", "third"},
              "first.qlet"},
    SplitCase{"nul_ends_the_line", "q\0a.qlet"s, {"q"}, ""}),
    quillary::RowName());

struct ArgvCase {
    const char *name;
    std::vector<std::string> argv; // the program name first
    std::string argument;
};

class ArgumentFromArgv : public testing::TestWithParam<ArgvCase> {};

TEST_P(ArgumentFromArgv, PicksTheFirstNonEmptyArgument)
{
    const ArgvCase &c = GetParam();
    std::vector<char *> argv;
    for (const std::string &arg : c.argv)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    EXPECT_EQ(quillary::argumentFromArgv(int(c.argv.size()), argv.data()), c.argument);
}

INSTANTIATE_TEST_SUITE_P(Table, ArgumentFromArgv, testing::Values(
    ArgvCase{"no_argv_at_all", {}, ""},
    ArgvCase{"only_program_name", {"quillary"}, ""},
    ArgvCase{"one_argument_with_blanks", {"quillary", "/home/u/My Notes/a b.qlet"}, "/home/u/My Notes/a b.qlet"},
    ArgvCase{"empty_argument_is_none", {"quillary", ""}, ""},
    ArgvCase{"empty_argument_then_file", {"quillary", "", "notes.qlet"}, "notes.qlet"},
    ArgvCase{"extra_arguments_ignored", {"quillary", "first.qlet", "second.qlet"}, "first.qlet"},
    ArgvCase{"argument_used_unchanged", {"quillary", " \"x\"\\\xE9 "}, " \"x\"\\\xE9 "}),
    quillary::RowName());

} // namespace
