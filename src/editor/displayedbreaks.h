// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QTextOption>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextLayout;

namespace quillary {

// What decides where Qt breaks a paragraph into displayed lines: the font,
// the text option and the width of a line.
struct LayoutSettings {
    QFont font;
    QTextOption option;
    qreal width = 0;

    bool operator==(const LayoutSettings &other) const;
    bool operator!=(const LayoutSettings &other) const { return !(*this == other); }
};

// Lays `layout` out in lines of `settings`, as a block of a document with them.
void layOutWith(QTextLayout &layout, const LayoutSettings &settings);

// Where the displayed lines of a paragraph begin, after its first one, as
// offsets into its bytes, in order.
using Breaks = std::vector<std::uint32_t>;

// The breaks of paragraph `bytes` laid out with `settings`.
Breaks displayedBreaks(std::string_view bytes, const LayoutSettings &settings);

// The displayed lines of paragraph `bytes`, cut at `breaks` (from `count` offsets at `breaks`).
void appendPieces(std::string_view bytes, const std::uint32_t *breaks, std::size_t count,
                  std::vector<std::string> &result);

} // namespace quillary
