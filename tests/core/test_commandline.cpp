#include "document/commandline.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

namespace {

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
