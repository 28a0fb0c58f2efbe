// SPDX-License-Identifier: GPL-3.0-or-later
// Where a restored frame goes on the screens' available areas, and which
// frame stored bounds describe, whatever integers the file holds.
#include "placement/screenfit.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace quillary {
namespace {

// Checks the two steps that place a restored window: stored edges become a frame, and the frame is
// moved or shrunk until it can be reached on an available area. Both steps take extreme integers,
// so many rows sit at the ends of the int range. Results are compared as text such as "150,130
// 640x420", which makes a failed row show its numbers directly.
std::string text(const PixelRect &r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
        + std::to_string(r.height);
}

struct BoundsCase {
    const char *name;
    // Left, top, right and bottom, whereas the expected frame is x, y, width and height: 790 - 150
    // gives the width 640 and 550 - 130 the height 420.
    FrameBounds bounds;
    PixelRect expected;
};

class FrameFromBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(FrameFromBounds, GivesTheFrameWithoutOverflow)
{
    EXPECT_EQ(text(frameFromBounds(GetParam().bounds)), text(GetParam().expected));
}

// From -1 to INT_MAX is 2^31, one more than an int holds, so the size is cut to INT_MAX; from -1
// to INT_MAX - 1 it just fits. The difference has to be taken in a wider type, as signed overflow
// is undefined. A bottom of 100 under a top of 500 would give -400 and counts as 0.
INSTANTIATE_TEST_SUITE_P(Table, FrameFromBounds, testing::Values(
    BoundsCase{"ordinary", {150, 130, 790, 550}, {150, 130, 640, 420}},
    BoundsCase{"negative_left_and_top", {-100, -20, 300, 280}, {-100, -20, 400, 300}},
    BoundsCase{"whole_int_range_wide", {INT_MIN, 0, INT_MAX, 500}, {INT_MIN, 0, INT_MAX, 500}},
    BoundsCase{"whole_int_range_high", {0, INT_MIN, 500, INT_MAX}, {0, INT_MIN, 500, INT_MAX}},
    BoundsCase{"just_beyond_int_is_cut", {-1, -1, INT_MAX, INT_MAX}, {-1, -1, INT_MAX, INT_MAX}},
    BoundsCase{"just_within_int", {0, -1, INT_MAX, INT_MAX - 1}, {0, -1, INT_MAX, INT_MAX}},
    BoundsCase{"bottom_above_top_is_no_height", {10, 500, 410, 100}, {10, 500, 400, 0}},
    BoundsCase{"int_max_corner", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, 0, 0}}),
    RowName());

const std::vector<PixelRect> kOneScreen{{0, 0, 1280, 1024}};
// A panel along the top takes 24 pixels.
const std::vector<PixelRect> kUnderPanel{{0, 24, 1280, 1000}};
// A lower screen to the right of the primary one.
const std::vector<PixelRect> kTwoScreens{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};

struct FitCase {
    const char *name;
    PixelRect frame;
    std::vector<PixelRect> available;
    PixelRect expected;
};

class FitOnScreens : public testing::TestWithParam<FitCase> {};

// A frame stays put only if it is no larger than its screen and enough of its top edge shows.
TEST_P(FitOnScreens, PutsTheFrameWhereItCanBeReached)
{
    EXPECT_EQ(text(fitOnScreens(GetParam().frame, GetParam().available)), text(GetParam().expected));
}

// At x 1230 the screen still shows 1280 - 1230 = 50 pixels and the frame stays; at 1231 it shows
// 49 and the frame moves to 1280 - 640 = 640. Downwards the limit is 1024 - 974 = 50 in the same
// way. A 20 by 20 window is exempt when wholly visible. In "nearest_screen_wins" the frame lies 32
// pixels below the second screen but 120 to the right of the first, so it goes to y 768 - 200 =
// 568.
INSTANTIATE_TEST_SUITE_P(Table, FitOnScreens, testing::Values(
    FitCase{"inside_stays", {150, 130, 640, 420}, kOneScreen, {150, 130, 640, 420}},
    FitCase{"filling_the_screen_stays", {0, 0, 1280, 1024}, kOneScreen, {0, 0, 1280, 1024}},
    FitCase{"partly_off_with_a_reachable_top_edge_stays", {1000, 700, 640, 420}, kOneScreen,
            {1000, 700, 640, 420}},
    FitCase{"exactly_the_reachable_edge_on_screen_stays", {1230, 974, 640, 420}, kOneScreen,
            {1230, 974, 640, 420}},
    FitCase{"one_pixel_less_across_moves_in", {1231, 100, 640, 420}, kOneScreen, {640, 100, 640, 420}},
    FitCase{"one_pixel_less_down_moves_in", {100, 975, 640, 420}, kOneScreen, {100, 604, 640, 420}},
    FitCase{"title_above_the_screen_moves_down", {100, -1, 640, 420}, kOneScreen, {100, 0, 640, 420}},
    FitCase{"small_window_wholly_on_screen_stays", {1260, 1004, 20, 20}, kOneScreen, {1260, 1004, 20, 20}},
    FitCase{"far_off_bottom_right_moves_to_the_corner", {50000, 50000, 688, 453}, kOneScreen,
            {592, 571, 688, 453}},
    FitCase{"far_off_top_left_moves_to_the_corner", {-5000, -5000, 688, 453}, kOneScreen, {0, 0, 688, 453}},
    FitCase{"huge_shrinks_to_the_screen", {0, 0, 100000, 100000}, kOneScreen, {0, 0, 1280, 1024}},
    FitCase{"wider_than_the_screen_takes_its_width", {100, 100, 2000, 300}, kOneScreen, {0, 100, 1280, 300}},
    FitCase{"higher_than_the_screen_takes_its_height", {100, 100, 300, 1500}, kOneScreen, {100, 0, 300, 1024}},
    FitCase{"whole_int_range_wide", {INT_MIN, 0, INT_MAX, 500}, kOneScreen, {0, 0, 1280, 500}},
    FitCase{"near_int_max", {INT_MAX - 10, INT_MAX - 10, 100, 100}, kOneScreen, {1180, 924, 100, 100}},
    FitCase{"int_min_corner", {INT_MIN, INT_MIN, 100, 100}, kOneScreen, {0, 0, 100, 100}},
    FitCase{"under_the_panel_moves_below_it", {100, 0, 640, 420}, kUnderPanel, {100, 24, 640, 420}},
    FitCase{"higher_than_the_area_under_the_panel", {100, 0, 640, 1024}, kUnderPanel, {100, 24, 640, 1000}},
    FitCase{"on_the_second_screen_stays", {1400, 100, 640, 420}, kTwoScreens, {1400, 100, 640, 420}},
    FitCase{"across_both_screens_stays", {1000, 100, 640, 420}, kTwoScreens, {1000, 100, 640, 420}},
    FitCase{"below_the_lower_screen_moves_onto_it", {1500, 900, 640, 420}, kTwoScreens, {1500, 348, 640, 420}},
    FitCase{"nearest_screen_wins", {1400, 800, 300, 200}, kTwoScreens, {1400, 568, 300, 200}},
    FitCase{"larger_than_its_home_screen_shrinks_to_it", {1300, 0, 1200, 900}, kTwoScreens,
            {1280, 0, 1024, 768}},
    FitCase{"no_screen_leaves_it", {50000, 50000, 688, 453}, {}, {50000, 50000, 688, 453}}),
    RowName());

} // namespace
} // namespace quillary
