// SPDX-License-Identifier: GPL-3.0-or-later
// What the placement keys mean without a window: what a settings file asks
// a window to apply, and the bytes a save leaves in the file.
#include "placement/inifile.h"
#include "placement/placementrules.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillary {
namespace {

// Width, height and pixels per inch. The first two make up the "(1024x768)" in the names of the
// keys kept per resolution.
const ScreenFacts kScreen{1024, 768, 96};
// The window's own bounds, which fill in what the file leaves out.
const FrameBounds kCurrent{209, 107, 897, 560};
// Left, top, right and bottom. All four differ from those of kCurrent, so a value that was filled
// in cannot pass for one that was read.
const FrameBounds kStored{100, 120, 500, 420};
// The same numbers as kStored, spelled as in the file.
const std::string kStoredText = "100,120,500,420";
// Goes under the key that must lose, so that reading the wrong one shows in the result.
const std::string kElsewhere = "20,30,220,230";

// Writes the four numbers with commas and no blanks, the form in which a save puts them in the
// file, so the result serves both as file content and as expected text.
std::string text(const std::array<int, 4> &values)
{
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]) + ","
        + std::to_string(values[3]);
}

const char *stateName(ShowState state)
{
    switch (state) {
    case ShowState::Normal:
        return "normal";
    case ShowState::Minimized:
        return "minimized";
    case ShowState::Maximized:
        return "maximized";
    }
    // Reached only by a value outside the three states. A "?" in a failure message then points to
    // it.
    return "?";
}

// "nothing", or the positions to apply ("keeps its bounds" when none) and
// the state, so that a failure shows what was read.
std::string describe(const std::optional<PlacementToApply> &placement)
{
    // No placement at all is a different answer from a placement without positions: the first
    // applies not even the show state, the second still does.
    if (!placement)
        return "nothing";
    // A full answer reads "min/max 0,0,0,0 normal 100,120,500,420, maximized".
    const std::string positions = placement->positions
        ? "min/max " + text(placement->positions->minMax) + " normal " + text(placement->positions->normal)
        : "keeps its bounds";
    return positions + ", " + stateName(placement->showState);
}

// The wording has to stay the same as in describe, since the tests compare the two strings.
std::string applies(const std::string &minMax, const std::string &normal, ShowState state)
{
    return "min/max " + minMax + " normal " + normal + ", " + stateName(state);
}

// The counterpart of applies for an answer that has a state but no positions.
std::string keepsBounds(ShowState state)
{
    // The first literal is made a string because two character pointers cannot be added.
    return std::string("keeps its bounds, ") + stateName(state);
}

// A fresh folder per test for the settings file, removed afterwards.
class SettingsFile : public testing::Test
{
protected:
    std::string path() const { return (m_dir / "quillbox.ini").string(); }

    // Puts the given bytes in the file and then reads the placement from it, with kCurrent
    // standing for the window's own bounds.
    std::optional<PlacementToApply> read(const std::string &bytes, const ScreenFacts &screen = kScreen) const
    {
        writeBytes(path(), bytes);
        return readPlacement(IniFile(path()), "TfrmMain", screen, kCurrent);
    }

    // Opens whatever file is there and changes it, so a save after read, or after another save,
    // works on the content left by the earlier one.
    void save(const WindowPlacement &placement, bool destroying, const ScreenFacts &screen = kScreen) const
    {
        IniFile file(path());
        writePlacement(file, "TfrmMain", screen, placement, destroying);
        // The tests go back to the file by its path once this returns, so the changes must have
        // been written out by then.
        file.flush();
    }

    // Declared before m_dir, whose initializer uses it. Members are initialized in the order of
    // their declaration, so swapping the two would read a folder that does not exist yet.
    TempFolder m_temp{"test_placementrules"};
    std::filesystem::path m_dir = m_temp.path();
};

// Loading

struct LoadCase {
    const char *name;
    std::string file;
    std::string expected;
};

// SettingsFile already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Load : public SettingsFile, public testing::WithParamInterface<LoadCase> {};

TEST_P(Load, AsksForWhatTheRulesAllow)
{
    EXPECT_EQ(describe(read(GetParam().file)), GetParam().expected);
}

// A key for the screen's resolution wins over the plain one unless its value is blank, and a key
// for another resolution is not used. Pixels per inch of 97 on a screen of 96 drop the bounds but
// keep the state, while a form version below zero drops both. Right must be greater than left, so
// 500 and 500 give no bounds. MinMaxPos on its own is still applied, together with the current
// bounds 209,107,897,560.
INSTANTIATE_TEST_SUITE_P(Table, Load, testing::Values(
    LoadCase{"no_file", "", keepsBounds(ShowState::Normal)},
    LoadCase{"other_section_only", "[Other]\r\nNormPos=" + kStoredText + "\r\nShowCmd=3\r\n",
             keepsBounds(ShowState::Normal)},
    // Absent, the stored positions read as zeros and go with NormPos.
    LoadCase{"plain_key", "[TfrmMain]\r\nNormPos=" + kStoredText + "\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Normal)},
    LoadCase{"names_in_any_case", "[tfrmmain]\r\nnormpos=" + kStoredText + "\r\nSHOWCMD=3\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Maximized)},
    LoadCase{"this_resolution_before_the_plain_key",
             "[TfrmMain]\r\nNormPos=" + kElsewhere + "\r\nNormPos(1024x768)=" + kStoredText
                 + "\r\nMinMaxPos=1,2,3,4\r\nMinMaxPos(1024x768)=-5,-6,7,8\r\n",
             applies("-5,-6,7,8", kStoredText, ShowState::Normal)},
    LoadCase{"other_resolution_falls_back_to_the_plain_key",
             "[TfrmMain]\r\nNormPos(1025x768)=" + kElsewhere + "\r\nMinMaxPos(1025x768)=1,2,3,4\r\nNormPos="
                 + kStoredText + "\r\nMinMaxPos=-1,-1,-1,-1\r\n",
             applies("-1,-1,-1,-1", kStoredText, ShowState::Normal)},
    LoadCase{"empty_value_for_this_resolution_falls_back",
             "[TfrmMain]\r\nNormPos(1024x768)=  \r\nNormPos=" + kStoredText + "\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Normal)},
    LoadCase{"only_another_resolution_applies_nothing", "[TfrmMain]\r\nNormPos(1025x768)=" + kStoredText + "\r\n",
             keepsBounds(ShowState::Normal)},
    LoadCase{"same_pixels_per_inch", "[TfrmMain]\r\nPixelsPerInch=96\r\nNormPos=" + kStoredText + "\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Normal)},
    LoadCase{"other_pixels_per_inch_applies_the_state_only",
             "[TfrmMain]\r\nPixelsPerInch=97\r\nNormPos=" + kStoredText + "\r\nShowCmd=3\r\n",
             keepsBounds(ShowState::Maximized)},
    LoadCase{"unreadable_pixels_per_inch_is_the_screens",
             "[TfrmMain]\r\nPixelsPerInch=ninety-six\r\nNormPos=" + kStoredText + "\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Normal)},
    LoadCase{"form_version_below_zero_applies_nothing",
             "[TfrmMain]\r\nFormVersion=-1\r\nNormPos=" + kStoredText + "\r\nShowCmd=3\r\n", "nothing"},
    LoadCase{"form_version_above_zero_applies",
             "[TfrmMain]\r\nFormVersion=1\r\nNormPos=" + kStoredText + "\r\nShowCmd=3\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Maximized)},
    LoadCase{"unreadable_form_version_is_zero", "[TfrmMain]\r\nFormVersion=x\r\nNormPos=" + kStoredText + "\r\n",
             applies("0,0,0,0", kStoredText, ShowState::Normal)},
    LoadCase{"right_not_beyond_left_applies_no_bounds", "[TfrmMain]\r\nNormPos=500,120,500,420\r\nShowCmd=3\r\n",
             keepsBounds(ShowState::Maximized)},
    LoadCase{"right_left_of_left_applies_no_bounds", "[TfrmMain]\r\nNormPos=500,120,100,420\r\n",
             keepsBounds(ShowState::Normal)},
    LoadCase{"min_max_position_alone_keeps_the_current_bounds", "[TfrmMain]\r\nMinMaxPos=1,2,3,4\r\n",
             applies("1,2,3,4", text(kCurrent), ShowState::Normal)}),
    RowName());

// One way to write the value of NormPos and the bounds it must give.
struct SpellingCase {
    const char *name;
    const char *normPos;
    FrameBounds expected;
};

class NormPosSpelling : public SettingsFile, public testing::WithParamInterface<SpellingCase> {};

// Each row goes through a whole settings file, so what is tested is the parsing as readPlacement
// uses it.
TEST_P(NormPosSpelling, ReadsTheSameBounds)
{
    const std::optional<PlacementToApply> placement =
        read(std::string("[TfrmMain]\r\nNormPos=") + GetParam().normPos + "\r\n");
    // The next line looks inside both optionals, so the test must stop here if either is empty.
    // The description then shows what was read instead.
    ASSERT_TRUE(placement && placement->positions) << describe(placement);
    EXPECT_EQ(text(placement->positions->normal), text(GetParam().expected));
}

// Fields left out or unreadable keep the window's current value.
INSTANTIATE_TEST_SUITE_P(Table, NormPosSpelling, testing::Values(
    SpellingCase{"commas", "100,120,500,420", kStored},
    SpellingCase{"blanks_instead_of_commas", "100 120 500 420", kStored},
    SpellingCase{"repeated_separators", "100,,120 , ,500,,,420", kStored},
    SpellingCase{"separators_at_both_ends", ", 100,120,500,420 ,,", kStored},
    SpellingCase{"tabs", "100\t120\t500\t420", kStored},
    SpellingCase{"fifth_word_ignored", "100,120,500,420,9", kStored},
    SpellingCase{"missing_bottom", "100,120,500", {100, 120, 500, kCurrent[3]}},
    SpellingCase{"unreadable_top", "100,x,500,420", {100, kCurrent[1], 500, 420}}),
    RowName());

// One ShowCmd line and the state the window must start in.
struct ShowCmdCase {
    const char *name;
    // Each row brings its own line end, so that the empty one leaves the key out entirely instead
    // of adding a blank line.
    const char *line; // the ShowCmd line, or nothing
    ShowState state;
};

class ShowCmd : public SettingsFile, public testing::WithParamInterface<ShowCmdCase> {};

TEST_P(ShowCmd, GivesTheStartingStateWithTheStoredBounds)
{
    const std::optional<PlacementToApply> placement =
        read("[TfrmMain]\r\nNormPos=" + kStoredText + "\r\n" + GetParam().line);
    // The whole description is compared, so a row also fails if its ShowCmd value changes or drops
    // the bounds.
    EXPECT_EQ(describe(placement), applies("0,0,0,0", kStoredText, GetParam().state));
}

// Only 2, 6 and 7 start minimized and only 3 maximized. Every other row, with a number too large,
// a negative one, a word or no value, falls back to normal.
INSTANTIATE_TEST_SUITE_P(Table, ShowCmd, testing::Values(
    ShowCmdCase{"absent", "", ShowState::Normal},
    ShowCmdCase{"empty", "ShowCmd=\r\n", ShowState::Normal},
    ShowCmdCase{"zero", "ShowCmd=0\r\n", ShowState::Normal},
    ShowCmdCase{"one", "ShowCmd=1\r\n", ShowState::Normal},
    ShowCmdCase{"two", "ShowCmd=2\r\n", ShowState::Minimized},
    ShowCmdCase{"three", "ShowCmd=3\r\n", ShowState::Maximized},
    ShowCmdCase{"four", "ShowCmd=4\r\n", ShowState::Normal},
    ShowCmdCase{"five", "ShowCmd=5\r\n", ShowState::Normal},
    ShowCmdCase{"six", "ShowCmd=6\r\n", ShowState::Minimized},
    ShowCmdCase{"seven", "ShowCmd=7\r\n", ShowState::Minimized},
    ShowCmdCase{"eight", "ShowCmd=8\r\n", ShowState::Normal},
    ShowCmdCase{"nine", "ShowCmd=9\r\n", ShowState::Normal},
    ShowCmdCase{"ten", "ShowCmd=10\r\n", ShowState::Normal},
    ShowCmdCase{"negative", "ShowCmd=-3\r\n", ShowState::Normal},
    ShowCmdCase{"not_a_number", "ShowCmd=max\r\n", ShowState::Normal}),
    RowName());

// Saving

struct SaveCase {
    // What a window reports when it is saved, and the text expected for each value that varies
    // between the rows. FormVersion and PixelsPerInch are the same in all of them.
    const char *name;
    // The two flags are minimized and maximized, followed by the minimized and maximized positions
    // and then the normal bounds.
    WindowPlacement placement;
    // In these rows Visible is written as 1 when this is true and as 0 otherwise.
    bool destroying;
    const char *flags;
    const char *showCmd;
    const char *minMaxPos;
    const char *normPos;
    const char *visible;
};

class FirstSave : public SettingsFile, public testing::WithParamInterface<SaveCase> {};

// The folder is new for each test, so the save starts without a file and has to create the section
// and all its keys.
TEST_P(FirstSave, WritesTheSectionAndNineKeysInOrder)
{
    const SaveCase &c = GetParam();
    save(c.placement, c.destroying);
    // The file is compared as a whole, which fixes the order of the keys and the CRLF line ends
    // too. Both positions are written twice, once for this resolution and once under the plain key
    // that other resolutions fall back to.
    EXPECT_EQ(readBytes(path()),
              std::string("[TfrmMain]\r\n"
                          "FormVersion=0\r\n"
                          "Flags=") + c.flags + "\r\n"
              "ShowCmd=" + c.showCmd + "\r\n"
              "PixelsPerInch=96\r\n"
              "MinMaxPos(1024x768)=" + c.minMaxPos + "\r\n"
              "MinMaxPos=" + c.minMaxPos + "\r\n"
              "NormPos(1024x768)=" + c.normPos + "\r\n"
              "NormPos=" + c.normPos + "\r\n"
              "Visible=" + c.visible + "\r\n");
}

// When both flags are set, minimized decides ShowCmd, which becomes 2, and the maximized state is
// kept as Flags=2. A window that is only maximized gets ShowCmd=3 and Flags=0. Negative positions
// are written as they are, without being brought onto the screen.
INSTANTIATE_TEST_SUITE_P(Table, FirstSave, testing::Values(
    SaveCase{"normal_at_the_close", {false, false, {-1, -1, -1, -1}, {40, 50, 360, 290}}, false,
             "0", "1", "-1,-1,-1,-1", "40,50,360,290", "0"},
    SaveCase{"normal_at_destruction", {false, false, {-1, -1, -1, -1}, {40, 50, 360, 290}}, true,
             "0", "1", "-1,-1,-1,-1", "40,50,360,290", "1"},
    SaveCase{"maximized", {false, true, {-1, -1, 0, 0}, {70, 90, 490, 350}}, false,
             "0", "3", "-1,-1,0,0", "70,90,490,350", "0"},
    SaveCase{"minimized", {true, false, {-1, -1, -1, -1}, {70, 90, 490, 350}}, false,
             "0", "2", "-1,-1,-1,-1", "70,90,490,350", "0"},
    // Comes back maximized when restored.
    SaveCase{"minimized_from_maximized", {true, true, {-1, -1, 0, 0}, {70, 90, 490, 350}}, false,
             "2", "2", "-1,-1,0,0", "70,90,490,350", "0"},
    SaveCase{"negative_positions", {false, false, {-32000, -32000, -8, -8}, {-100, -20, 300, 280}}, true,
             "0", "1", "-32000,-32000,-8,-8", "-100,-20,300,280", "1"}),
    RowName());

// The file uses bare LF, has comments and has sections on both sides, so rewriting it in the form
// of a first save would show at once.
TEST_F(SettingsFile, OtherSectionsCommentsAndLineEndsStayByteForByte)
{
    const std::optional<PlacementToApply> loaded = read(
        "; written by hand\n"
        "[Fonts]\n"
        "Name=Courier New\n"
        "\n"
        "[TfrmMain]\n"
        "; where the window was\n"
        "ShowCmd=3\n"
        "NormPos=  " + kStoredText + "  \n"
        "\n"
        "[Recent]\n"
        "File1=/tmp/a.qlet\n");
    // The save below looks inside loaded and its positions, so the test must not go on without
    // them.
    ASSERT_EQ(describe(loaded), applies("0,0,0,0", kStoredText, ShowState::Maximized));

    // The window comes back to normal, moves, and keeps the positions it was given.
    save({false, false, loaded->positions->minMax, {30, 40, 430, 340}}, false);
    // Keys that were there keep their line and only change their value: ShowCmd goes from 3 to 1,
    // and NormPos loses the blanks around its old value. The missing keys follow the last one in
    // the section, before the blank line, in the order of a first save. They take the file's own
    // LF. MinMaxPos was absent, was read as zeros, and is now stored as such.
    EXPECT_EQ(readBytes(path()),
              "; written by hand\n"
              "[Fonts]\n"
              "Name=Courier New\n"
              "\n"
              "[TfrmMain]\n"
              "; where the window was\n"
              "ShowCmd=1\n"
              "NormPos=30,40,430,340\n"
              "FormVersion=0\n"
              "Flags=0\n"
              "PixelsPerInch=96\n"
              "MinMaxPos(1024x768)=0,0,0,0\n"
              "MinMaxPos=0,0,0,0\n"
              "NormPos(1024x768)=30,40,430,340\n"
              "Visible=0\n"
              "\n"
              "[Recent]\n"
              "File1=/tmp/a.qlet\n");
}

TEST_F(SettingsFile, AFormVersionBelowZeroAppliesNothingAndIsReplacedByZero)
{
    ASSERT_EQ(describe(read("[TfrmMain]\r\nFormVersion=-1\r\n")), "nothing");
    // The save does not depend on what the load made of the file. It writes the section even
    // though nothing in it was applied.
    save({false, false, {-1, -1, -1, -1}, kStored}, false);
    EXPECT_EQ(IniFile(path()).read("TfrmMain", "FormVersion"), "0");
    // Read from the file once more: with the version at 0 the saved bounds apply again.
    EXPECT_EQ(describe(readPlacement(IniFile(path()), "TfrmMain", kScreen, kCurrent)),
              applies("-1,-1,-1,-1", kStoredText, ShowState::Normal));
}

// Each resolution keeps the bounds last closed at, the plain keys those of
// the last close anywhere.
TEST_F(SettingsFile, EachScreenResolutionKeepsItsOwnBounds)
{
    const ScreenFacts small{1024, 768, 96};
    // The pixels per inch are the same for every screen in this test. A difference would drop the
    // bounds and hide which key was chosen.
    const ScreenFacts wide{1920, 1080, 96};
    const FrameBounds onSmall{10, 20, 410, 320};
    const FrameBounds onWide{900, 500, 1700, 1000};
    save({false, false, {-1, -1, -1, -1}, onSmall}, false, small);

    const IniFile afterSmall(path());
    // The wide screen has no keys of its own yet, so it gets the plain ones, which hold the bounds
    // from the small screen.
    ASSERT_EQ(describe(readPlacement(afterSmall, "TfrmMain", wide, kCurrent)),
              applies("-1,-1,-1,-1", text(onSmall), ShowState::Normal));
    // Adds the keys for 1920x1080 and overwrites the plain ones. Those for 1024x768 must stay as
    // they are.
    save({false, false, {-1, -1, -1, -1}, onWide}, false, wide);

    // Opened after the second save, so that the checks below see both.
    const IniFile afterBoth(path());
    // The plain key now holds 900,500,1700,1000, so getting 10,20,410,320 back shows that the
    // small screen's own key was used.
    EXPECT_EQ(describe(readPlacement(afterBoth, "TfrmMain", small, kCurrent)),
              applies("-1,-1,-1,-1", text(onSmall), ShowState::Normal));
    EXPECT_EQ(describe(readPlacement(afterBoth, "TfrmMain", wide, kCurrent)),
              applies("-1,-1,-1,-1", text(onWide), ShowState::Normal));
    // Nothing was ever saved for 800x600, so it falls back to the plain keys, which come from the
    // wide screen as the last one saved. The bounds are returned although they reach beyond such a
    // screen.
    EXPECT_EQ(describe(readPlacement(afterBoth, "TfrmMain", {800, 600, 96}, kCurrent)),
              applies("-1,-1,-1,-1", text(onWide), ShowState::Normal));
}

} // namespace
} // namespace quillary
