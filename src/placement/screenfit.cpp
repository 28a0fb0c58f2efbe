// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/screenfit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quillary {
namespace {

// Sums and differences of stored values can leave the range of int.
using Wide = std::int64_t;

struct Span {
    Wide begin;
    Wide end;
};

Wide overlap(Span a, Span b)
{
    return std::max<Wide>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

Wide gap(Span a, Span b)
{
    return std::max<Wide>({0, b.begin - a.end, a.begin - b.end});
}

Span horizontal(const PixelRect &r)
{
    return {r.x, Wide{r.x} + r.width};
}

Span vertical(const PixelRect &r)
{
    return {r.y, Wide{r.y} + r.height};
}

// The area the frame overlaps most; when it overlaps none, the nearest.
const PixelRect &homeArea(const PixelRect &frame, const std::vector<PixelRect> &available)
{
    const auto score = [&frame](const PixelRect &area) {
        const Wide shared = overlap(horizontal(frame), horizontal(area)) * overlap(vertical(frame), vertical(area));
        const Wide distance = gap(horizontal(frame), horizontal(area)) + gap(vertical(frame), vertical(area));
        // More overlap first, then less distance; at most 2^62 apart, so no overflow.
        return shared > 0 ? shared : -distance;
    };
    return *std::max_element(available.begin(), available.end(),
                             [&score](const PixelRect &a, const PixelRect &b) { return score(a) < score(b); });
}

bool topEdgeReachable(const PixelRect &frame, const std::vector<PixelRect> &available)
{
    const int needWidth = std::min(kReachableEdge, frame.width);
    const int needHeight = std::min(kReachableEdge, frame.height);
    const Span edge{frame.y, Wide{frame.y} + needHeight};
    return std::any_of(available.begin(), available.end(), [&](const PixelRect &area) {
        return overlap(horizontal(frame), horizontal(area)) >= needWidth
            && overlap(edge, vertical(area)) >= needHeight;
    });
}

// One side of the frame on one side of the area: shrunk to it when larger,
// else moved inside it when `bringIn`.
void fitSide(int &place, int &size, int areaPlace, int areaSize, bool bringIn)
{
    if (size > areaSize) {
        place = areaPlace;
        size = areaSize;
    } else if (bringIn) {
        place = static_cast<int>(std::clamp<Wide>(place, areaPlace, Wide{areaPlace} + areaSize - size));
    }
}

} // namespace

PixelRect frameFromBounds(const FrameBounds &bounds)
{
    const auto length = [](int from, int to) {
        return static_cast<int>(std::clamp<Wide>(Wide{to} - from, 0, INT_MAX));
    };
    return {bounds[0], bounds[1], length(bounds[0], bounds[2]), length(bounds[1], bounds[3])};
}

PixelRect fitOnScreens(const PixelRect &frame, const std::vector<PixelRect> &available)
{
    if (available.empty())
        return frame;
    const PixelRect &home = homeArea(frame, available);
    PixelRect fitted = frame;
    fitSide(fitted.x, fitted.width, home.x, home.width, false);
    fitSide(fitted.y, fitted.height, home.y, home.height, false);
    if (!topEdgeReachable(fitted, available)) {
        fitSide(fitted.x, fitted.width, home.x, home.width, true);
        fitSide(fitted.y, fitted.height, home.y, home.height, true);
    }
    return fitted;
}

} // namespace quillary
