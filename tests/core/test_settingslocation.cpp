// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/settingslocation.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace quillary {
namespace {

// Checks where quillbox.ini is placed: beside the executable or in the user's configuration
// folder. The tables describe a program's situation by hand with facts() and unwritableFolder(),
// and compare the path settingsFileFor() gives for it. The fixture at the end calls
// settingsFileOfThisProgram() instead, on real folders below a temporary root with XDG_CONFIG_HOME
// pointing there, and so also sees which folders the call makes.
struct LocationCase {
    const char *name;
    SettingsFileFacts facts;
    std::string expected;
};

// The defaults stand for a program built for no prefix, with no settings file beside it and no
// configuration home, so a row states just what differs. The braces follow the member order of
// SettingsFileFacts; the fixed true is folderWritable, which unwritableFolder() turns off.
SettingsFileFacts facts(std::string executable, std::string binDir = {}, bool beside = false,
                        std::string configHome = {}, std::string home = "/home/u")
{
    return {std::move(executable), std::move(binDir), beside, true, std::move(configHome), std::move(home)};
}

SettingsFileFacts unwritableFolder(SettingsFileFacts facts)
{
    facts.folderWritable = false;
    return facts;
}

class SettingsLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, Is)
{
    EXPECT_EQ(settingsFileFor(GetParam().facts), GetParam().expected);
}

// The file goes beside the executable when the folder is no installed place, when a settings file
// is already there, or when no usable home is known. One already there wins even over a set
// configuration home and an unwritable folder. Folders are compared by whole names: /opted is not
// /opt, and /usr/bin/sub is not /usr/bin. With "cfg" and "h", both relative, an installed program
// falls back to /usr/bin/quillbox.ini.
INSTANTIATE_TEST_SUITE_P(BesideTheExecutable, SettingsLocation, testing::Values(
    LocationCase{"build_tree", facts("/src/q/build/src/quillary", "/usr/local/bin"), "/src/q/build/src/quillbox.ini"},
    LocationCase{"never_installed", facts("/home/u/q/bin/quillary"), "/home/u/q/bin/quillbox.ini"},
    LocationCase{"copy_in_another_folder", facts("/home/u/q/bin/quillary", "/usr/bin"), "/home/u/q/bin/quillbox.ini"},
    LocationCase{"portable_beside_installed", facts("/usr/bin/quillary", "/usr/bin", true, "/x"), "/usr/bin/quillbox.ini"},
    LocationCase{"portable_in_a_system_bin_folder", facts("/usr/local/bin/quillary", "/usr/bin", true, "/x"),
                 "/usr/local/bin/quillbox.ini"},
    LocationCase{"portable_in_opt", facts("/opt/q/quillary", {}, true, "/x"), "/opt/q/quillbox.ini"},
    LocationCase{"portable_in_an_unwritable_folder", unwritableFolder(facts("/media/cd/quillary", {}, true, "/x")),
                 "/media/cd/quillbox.ini"},
    LocationCase{"in_a_folder_below_the_bin_folder", facts("/usr/bin/sub/quillary", "/usr/bin"),
                 "/usr/bin/sub/quillbox.ini"},
    LocationCase{"in_a_folder_named_like_opt", facts("/opted/quillary"), "/opted/quillbox.ini"},
    LocationCase{"in_a_folder_named_like_a_bin_folder", facts("/home/u/usr/bin/quillary"),
                 "/home/u/usr/bin/quillbox.ini"},
    LocationCase{"renamed_executable", facts("/home/u/q/my-notes.bin"), "/home/u/q/quillbox.ini"},
    LocationCase{"executable_named_like_the_file", facts("/home/u/q/quillbox.ini"), "/home/u/q/quillbox.ini"},
    LocationCase{"at_the_root", facts("/quillary"), "/quillbox.ini"},
    LocationCase{"blanks_and_dots_in_folders", facts("/home/a b/v1.2/quillary"), "/home/a b/v1.2/quillbox.ini"},
    LocationCase{"eight_bit_folder", facts("/home/\xe9t\xe9/quillary"), "/home/\xe9t\xe9/quillbox.ini"},
    LocationCase{"no_folder_at_all", facts("quillary"), "quillbox.ini"},
    LocationCase{"installed_without_any_home", facts("/usr/bin/quillary", "/usr/bin", false, "", ""),
                 "/usr/bin/quillbox.ini"},
    LocationCase{"installed_with_a_relative_home", facts("/usr/bin/quillary", "/usr/bin", false, "cfg", "h"),
                 "/usr/bin/quillbox.ini"}),
    RowName());

// An absolute configuration home is used first, else .config below the home. A slash at the end
// changes nothing: /usr/local/bin/ still matches the executable's folder, and /c/ gives
// /c/quillary/quillbox.ini without a doubled slash. The last row counts as installed because its
// folder equals the bin folder passed in.
INSTANTIATE_TEST_SUITE_P(InTheUsersConfiguration, SettingsLocation, testing::Values(
    LocationCase{"config_home_set", facts("/usr/bin/quillary", "/usr/bin", false, "/home/u/cfg"),
                 "/home/u/cfg/quillary/quillbox.ini"},
    LocationCase{"config_home_unset", facts("/usr/bin/quillary", "/usr/bin"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"relative_config_home_is_ignored", facts("/usr/bin/quillary", "/usr/bin", false, "cfg"),
                 "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"trailing_slashes", facts("/usr/local/bin/quillary", "/usr/local/bin/", false, "/c/", "/h/"),
                 "/c/quillary/quillbox.ini"},
    LocationCase{"home_with_trailing_slash", facts("/usr/bin/quillary", "/usr/bin", false, "", "/h/"),
                 "/h/.config/quillary/quillbox.ini"},
    LocationCase{"built_for_a_prefix_of_the_users_own", facts("/home/u/.local/bin/quillary", "/home/u/.local/bin"),
                 "/home/u/.config/quillary/quillbox.ini"}),
    RowName());

// Built for another prefix, or for none, the program still knows a system's
// bin folders as installed places.
INSTANTIATE_TEST_SUITE_P(InstalledWhereverBuiltFor, SettingsLocation, testing::Values(
    LocationCase{"usr_bin_built_for_usr_local", facts("/usr/bin/quillary", "/usr/local/bin"),
                 "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_bin", facts("/usr/bin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"bin", facts("/bin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_sbin", facts("/usr/sbin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"sbin", facts("/sbin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_games", facts("/usr/games/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_local_bin", facts("/usr/local/bin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_local_sbin", facts("/usr/local/sbin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"usr_local_games", facts("/usr/local/games/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"opt_package_bin", facts("/opt/quillary/bin/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"opt_itself", facts("/opt/quillary"), "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"folder_the_user_may_not_write", unwritableFolder(facts("/srv/tools/quillary")),
                 "/home/u/.config/quillary/quillbox.ini"},
    LocationCase{"unwritable_with_config_home", unwritableFolder(facts("/srv/tools/quillary", {}, false, "/c")),
                 "/c/quillary/quillbox.ini"}),
    RowName());

// The facts of a real process: the configuration folder is made when the
// file is to live there, and nothing is made beside the executable.
class SettingsOfThisProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        // No executable is put into bin, as the tests pass its path just as a name. The config
        // folder is not made either, so a test can tell whether the call made it.
        std::filesystem::create_directories(m_root / "bin");
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1), 0);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so a later test would otherwise be sent to
        // this test's folder.
        unsetenv("XDG_CONFIG_HOME");
    }

    // Must stay above m_root, which is initialised from it: members are set up in the order of
    // their declaration.
    TempFolder m_temp{"test_settingslocation"};
    std::filesystem::path m_root = m_temp.path();
};

TEST_F(SettingsOfThisProgram, InstalledMakesTheConfigurationFolder)
{
    const std::string file = settingsFileOfThisProgram((m_root / "bin/quillary").string(), (m_root / "bin").string());
    EXPECT_EQ(file, (m_root / "config/quillary/quillbox.ini").string());
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "config/quillary"));
    // The folder is open to its owner alone, mode 0700. The mask leaves out bits beyond the nine
    // access bits, such as a set-group-ID bit inherited from the parent folder.
    EXPECT_EQ(std::filesystem::status(m_root / "config/quillary").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(SettingsOfThisProgram, ASettingsFileBesideMakesItPortable)
{
    // This makes a folder of that name, not a file: it is enough that the name exists beside the
    // executable.
    std::filesystem::create_directories(m_root / "bin/quillbox.ini");
    const std::string file = settingsFileOfThisProgram((m_root / "bin/quillary").string(), (m_root / "bin").string());
    EXPECT_EQ(file, (m_root / "bin/quillbox.ini").string());
    EXPECT_FALSE(std::filesystem::exists(m_root / "config"));
}

TEST_F(SettingsOfThisProgram, TheBinFolderIsComparedAsTheSystemNamesIt)
{
    // Compared as plain text, link and bin would differ, and the program would count as not
    // installed and get its file beside the executable.
    std::filesystem::create_directory_symlink(m_root / "bin", m_root / "link");
    const std::string file = settingsFileOfThisProgram((m_root / "bin/quillary").string(), (m_root / "link").string());
    EXPECT_EQ(file, (m_root / "config/quillary/quillbox.ini").string());
}

} // namespace
} // namespace quillary
