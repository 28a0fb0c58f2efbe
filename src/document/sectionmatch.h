// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

namespace quillary {

inline constexpr std::size_t kNoSection = std::size_t(-1);

// For each section of `base`, the section of `side` (a later version of the
// note) that grew from it, or kNoSection where the side deleted it. Matched
// first as unchanged sections, in order (a longest common subsequence, so
// that repeated ones pair by position) and then moved; then the rest by
// name, in order and then moved; then by equal lines, then by mostly the
// same lines (renamed, perhaps edited).
std::vector<std::size_t> matchSections(const SectionList &base, const SectionList &side);

// Pairs the sections of `from` that are not paired yet (kNoSection in
// `match`) with those of `to` not taken yet, where `key` (a hash) is the same
// and `same` holds: the first with the first, in order.
template<typename Key, typename Same>
void pairUnmatchedByKey(const SectionList &from, const SectionList &to, std::vector<std::size_t> &match,
                        std::vector<bool> &taken, Key key, Same same)
{
    std::unordered_map<std::size_t, std::deque<std::size_t>> waiting;
    for (std::size_t t = 0; t < to.size(); ++t) {
        if (!taken[t])
            waiting[key(to[t])].push_back(t);
    }
    for (std::size_t f = 0; f < from.size(); ++f) {
        if (match[f] != kNoSection)
            continue;
        const auto found = waiting.find(key(from[f]));
        if (found == waiting.end())
            continue;
        std::deque<std::size_t> &queue = found->second;
        const auto candidate =
            std::find_if(queue.begin(), queue.end(), [&](std::size_t t) { return same(from[f], to[t]); });
        if (candidate != queue.end()) {
            match[f] = *candidate;
            taken[*candidate] = true;
            queue.erase(candidate);
        }
    }
}

// A hash of a section's lines. And one of the whole section that reads only
// its name, its first and last lines and the number and size of its lines:
// equal sections have equal hashes, and comparing the few with equal hashes
// costs less than hashing every byte of a big note.
std::size_t linesHash(const TSection &section);
std::size_t sectionHash(const TSection &section);

} // namespace quillary
