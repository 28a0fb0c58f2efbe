// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/placementvalues.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <climits>

using quillary::formatIntList;
using quillary::readIntList;
using quillary::readIntOr;
using quillary::resolutionSuffix;

namespace {

// Runs tables of inputs through the functions that read integers from text, write them back and
// format a screen size. Each table has a row struct, a fixture taking that row as its parameter
// and one test body, so a new case is a new row. Unreadable text is expected to give the fallback
// the caller passed in, and what the list formatter writes must be readable by the list reader.
struct IntCase {
    const char *name;
    // nullopt stands for a value that is absent, as against one that is there but empty; both end
    // in the fallback.
    std::optional<std::string> text;
    int expected;
};

class ReadIntOr : public testing::TestWithParam<IntCase> {};

TEST_P(ReadIntOr, ReadsOrFallsBack)
{
    // No row with readable text expects -99, so that result can only mean the text was refused.
    EXPECT_EQ(readIntOr(GetParam().text, -99), GetParam().expected);
}

// 2147483647 is read and 2147483648, one above, falls back. The twenty digits do not fit 64 bits
// either, so reading through a wider type would not be enough to catch them.
INSTANTIATE_TEST_SUITE_P(Table, ReadIntOr, testing::Values(
    IntCase{"absent_is_fallback", std::nullopt, -99},
    IntCase{"empty_is_fallback", "", -99},
    IntCase{"only_blanks_is_fallback", "  \t ", -99},
    IntCase{"plain_number", "96", 96},
    IntCase{"zero", "0", 0},
    IntCase{"blanks_around_allowed", " \t12  ", 12},
    IntCase{"minus_sign", "-7", -7},
    IntCase{"plus_sign", "+3", 3},
    IntCase{"leading_zeros", "007", 7},
    IntCase{"sign_alone_is_fallback", "-", -99},
    IntCase{"blank_after_sign_is_fallback", "- 5", -99},
    IntCase{"two_signs_is_fallback", "+-5", -99},
    IntCase{"trailing_letter_is_fallback", "1x", -99},
    IntCase{"two_numbers_is_fallback", "1 2", -99},
    IntCase{"hex_is_fallback", "0x10", -99},
    IntCase{"decimal_point_is_fallback", "1.5", -99},
    IntCase{"largest_int", "2147483647", INT_MAX},
    IntCase{"smallest_int", "-2147483648", INT_MIN},
    IntCase{"above_int_is_fallback", "2147483648", -99},
    IntCase{"far_above_int_is_fallback", "99999999999999999999", -99}),
    quillary::RowName());

struct ListCase {
    const char *name;
    std::string text;
    std::array<int, 4> expected;
};

class ReadIntList : public testing::TestWithParam<ListCase> {};

TEST_P(ReadIntList, SplitsAtBlanksAndCommas)
{
    // Four different fallbacks show which field kept its own: "1,x,3,4" has to give 20 in the
    // second place.
    EXPECT_EQ(readIntList(GetParam().text, {10, 20, 30, 40}), GetParam().expected);
}

// A bad word uses up its place: "1,2-3,4,5" gives 1, the fallback 20, then 4 and 5, with nothing
// moved forward. Runs of separators count as one, so ",1,,2" makes no empty field between 1 and 2.
INSTANTIATE_TEST_SUITE_P(Table, ReadIntList, testing::Values(
    ListCase{"commas", "1,2,3,4", {1, 2, 3, 4}},
    ListCase{"blanks", "1 2 3 4", {1, 2, 3, 4}},
    ListCase{"tabs", "1\t2\t3\t4", {1, 2, 3, 4}},
    ListCase{"runs_and_outer_separators", " ,1,,2 ,3  4, ", {1, 2, 3, 4}},
    ListCase{"missing_words_keep_fallbacks", "1,2", {1, 2, 30, 40}},
    ListCase{"bad_word_keeps_its_field_fallback", "1,x,3,4", {1, 20, 3, 4}},
    ListCase{"bad_word_still_takes_its_place", "1,2-3,4,5", {1, 20, 4, 5}},
    ListCase{"empty_is_all_fallbacks", "", {10, 20, 30, 40}},
    ListCase{"only_separators_is_all_fallbacks", " , ,", {10, 20, 30, 40}},
    ListCase{"negative_numbers", "-5,-6,7,8", {-5, -6, 7, 8}},
    ListCase{"plus_sign_single_word", "+3", {3, 20, 30, 40}},
    ListCase{"words_after_fourth_ignored", "1,2,3,4,5", {1, 2, 3, 4}},
    ListCase{"out_of_range_word_is_fallback", "1,2,3,4294967296", {1, 2, 3, 40}}),
    quillary::RowName());

struct FormatCase {
    const char *name;
    std::array<int, 4> values;
    const char *expected;
};

class FormatIntList : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatIntList, FormatsAndReadsBack)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(formatIntList(c.values), c.expected);
    // No row holds a 1, so a number that was lost on the way back would show up as the fallback.
    EXPECT_EQ(readIntList(formatIntList(c.values), {1, 1, 1, 1}), c.values);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatIntList, testing::Values(
    FormatCase{"window_bounds", {100, 120, 740, 600}, "100,120,740,600"},
    FormatCase{"negatives_have_minus", {-32000, -32000, -8, -8}, "-32000,-32000,-8,-8"},
    FormatCase{"int_limits", {INT_MIN, INT_MAX, 0, 0}, "-2147483648,2147483647,0,0"}),
    quillary::RowName());

struct SuffixCase {
    const char *name;
    int width;
    int height;
    const char *expected;
};

class ResolutionSuffix : public testing::TestWithParam<SuffixCase> {};

TEST_P(ResolutionSuffix, Formats)
{
    EXPECT_EQ(resolutionSuffix(GetParam().width, GetParam().height), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ResolutionSuffix, testing::Values(
    SuffixCase{"classic_screen", 1024, 768, "(1024x768)"},
    SuffixCase{"wide_screen", 1920, 1080, "(1920x1080)"}),
    quillary::RowName());

} // namespace
