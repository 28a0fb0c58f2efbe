// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillary {

// A pair of equal elements, at `a` in the first sequence and `b` in the second.
struct SequenceMatch {
    std::size_t a;
    std::size_t b;
};

// A longest common subsequence of `a` and `b` (Myers' O(ND) diff in linear
// space), as matches in increasing order of both positions. Elements are ids
// (lines or names turned into numbers), so comparing one costs nothing. Where
// a stretch differs too much to be worth the time (more than `maxCost` edits
// in one step), it is left as a whole without matches: the result is then
// still a common subsequence, only not the longest. Ids are small numbers
// (indexes into a table of the distinct elements): the largest one sizes a
// table.
std::vector<SequenceMatch> commonSubsequence(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b,
                                             std::size_t maxCost = 20000);

} // namespace quillary
