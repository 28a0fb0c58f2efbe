// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillary {

using LineIterator = std::vector<std::string>::const_iterator;

// Lines kept by what sets them apart from other lines: reading each text as
// its lines joined, the bytes where the kept one differs, and the length of
// each kept line. An accept that rewraps a long text, or changes a letter in
// it, keeps a few bytes a line instead of a copy of every line.
struct LinesPatch {
    std::size_t prefix = 0;  // bytes both texts start with
    std::size_t suffix = 0;  // bytes both end with, after those
    std::string middle;      // the kept text's bytes between them
    std::string lengths;     // the kept lines' lengths, seven bits a byte
    std::size_t count = 0;   // kept lines

    std::size_t heldBytes() const { return middle.size() + lengths.size(); }
};

// The lines [keptBegin, keptEnd) as a patch against [otherBegin, otherEnd).
LinesPatch makePatch(LineIterator keptBegin, LineIterator keptEnd, LineIterator otherBegin, LineIterator otherEnd);

// The kept lines back, read against the same other lines; and in `reverse`
// those other lines as a patch against the kept ones.
std::vector<std::string> applyPatch(const LinesPatch &patch, LineIterator otherBegin, LineIterator otherEnd,
                                    LinesPatch &reverse);

} // namespace quillary
