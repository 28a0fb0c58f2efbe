// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/placementrules.h"

#include <vector>

namespace quillary {

// Where a restored window's frame goes so that it can be seen and grabbed,
// whatever bounds the settings file held.

// A rectangle in pixels: its top-left corner and its size.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The frame that stored bounds describe. The file may hold any integers, so
// a width or height beyond the range of int is cut to INT_MAX, and a
// negative one to 0.
PixelRect frameFromBounds(const FrameBounds &bounds);

// How much of the frame's top edge, from its top-left corner, must lie on
// one available screen area for the window to count as reachable: room to
// grab the title bar.
constexpr int kReachableEdge = 50;

// `frame` placed on the screens' available areas (`available`, at least
// one): on its home screen (the one it overlaps most, else the nearest), a
// frame wider or higher than the area takes the area's width or height and
// place along that side; a frame whose top edge is then not reachable on any
// area is moved just far enough to lie within its home screen's area. A
// reachable frame that fits keeps its place and size. With no area at all,
// `frame` is returned as it is.
PixelRect fitOnScreens(const PixelRect &frame, const std::vector<PixelRect> &available);

} // namespace quillary
