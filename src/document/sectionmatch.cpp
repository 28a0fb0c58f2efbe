// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sectionmatch.h"

#include "document/sequencediff.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace quillary {

namespace {

// A line shared by more sections than this says nothing of which section
// became which (blank lines, "---"), and would make the comparison quadratic.
constexpr std::size_t kCommonLine = 32;

std::size_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// Order counts here: lines A, B and lines B, A normally give different hashes, where a plain xor
// would give the same one.
std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Pairs the unmatched sections of base and side that have the same key
// along a longest common subsequence of the keys, so that they keep their
// order and repeated keys pair by position.
template<typename Key, typename Same>
void pairInOrder(const SectionList &base, const SectionList &side, std::vector<std::size_t> &match,
                 std::vector<bool> &taken, Key key, Same same)
{
    // Numbers the hashes densely from 0, shared by both sides, because commonSubsequence allocates
    // a table as long as the largest id.
    std::unordered_map<std::size_t, std::uint32_t> ids;
    std::vector<std::size_t> baseLeft, sideLeft;
    std::vector<std::uint32_t> baseKeys, sideKeys;
    const auto idOf = [&](const TSection &section) {
        // emplace leaves a known key alone, and the size is taken before the insertion: keys A, B,
        // A become 0, 1, 0.
        return ids.emplace(key(section), std::uint32_t(ids.size())).first->second;
    };
    for (std::size_t b = 0; b < base.size(); ++b) {
        if (match[b] == kNoSection) {
            baseLeft.push_back(b);
            baseKeys.push_back(idOf(base[b]));
        }
    }
    for (std::size_t s = 0; s < side.size(); ++s) {
        if (!taken[s]) {
            sideLeft.push_back(s);
            sideKeys.push_back(idOf(side[s]));
        }
    }
    for (const SequenceMatch &pair : commonSubsequence(baseKeys, sideKeys)) {
        // The pairs count positions among the unmatched sections only. If base sections 1 and 3
        // are left, pair.a == 1 means section 3.
        const std::size_t b = baseLeft[pair.a], s = sideLeft[pair.b];
        // Equal keys are only equal hashes; a pair that fails the real comparison stays open for
        // the later passes.
        if (same(base[b], side[s])) {
            match[b] = s;
            taken[s] = true;
        }
    }
}

std::vector<std::size_t> distinctLineHashes(const TSection &section)
{
    std::vector<std::size_t> hashes;
    hashes.reserve(section.Lines.size());
    for (const std::string &line : section.Lines)
        hashes.push_back(hashOf(line));
    // Sorted first because std::unique drops only neighbouring repeats. A line counts once however
    // often the section holds it.
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    return hashes;
}

// Pairs the sections left that share at least half of their distinct lines,
// the most alike first.
void pairBySimilarLines(const SectionList &base, const SectionList &side, std::vector<std::size_t> &match,
                        std::vector<bool> &taken)
{
    std::unordered_map<std::size_t, std::vector<std::size_t>> basesWithLine;
    // Stays 0 for sections already matched; they are not in basesWithLine, so that 0 is never used
    // as a size.
    std::vector<std::size_t> distinctInBase(base.size(), 0);
    for (std::size_t b = 0; b < base.size(); ++b) {
        if (match[b] != kNoSection)
            continue;
        const std::vector<std::size_t> hashes = distinctLineHashes(base[b]);
        distinctInBase[b] = hashes.size();
        for (std::size_t hash : hashes)
            basesWithLine[hash].push_back(b);
    }
    // Sections without lines add nothing to the index, so they cannot pair by likeness.
    if (basesWithLine.empty())
        return;
    struct Candidate {
        double likeness;
        std::size_t b, s;
    };
    std::vector<Candidate> candidates;
    std::unordered_map<std::size_t, std::size_t> shared;
    for (std::size_t s = 0; s < side.size(); ++s) {
        if (taken[s])
            continue;
        const std::vector<std::size_t> hashes = distinctLineHashes(side[s]);
        shared.clear();
        for (std::size_t hash : hashes) {
            const auto found = basesWithLine.find(hash);
            // A line too common to be counted as shared still counts in the sizes below, so it
            // lowers the likeness.
            if (found != basesWithLine.end() && found->second.size() <= kCommonLine) {
                for (std::size_t b : found->second)
                    ++shared[b];
            }
        }
        for (const auto &[b, count] : shared) {
            // Measured against the larger section, so that a short one contained in a long one is
            // not enough. With 4 and 6 distinct lines, 3 shared pass (likeness 0.5) and 2 do not.
            const std::size_t larger = std::max(distinctInBase[b], hashes.size());
            if (2 * count >= larger)
                candidates.push_back({double(count) / double(larger), b, s});
        }
    }
    // Likeness is compared with x and y swapped, which puts the highest first. Ties go to the
    // lower b, then the lower s, so the result does not depend on the order of the hash map.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &x, const Candidate &y) {
        return std::tie(y.likeness, x.b, x.s) < std::tie(x.likeness, y.b, y.s);
    });
    // Greedy: with b0-s0 at 0.9, b0-s1 at 0.8 and b1-s1 at 0.6, the first and the last are paired,
    // as b0 is gone when the second comes up.
    for (const Candidate &candidate : candidates) {
        if (match[candidate.b] == kNoSection && !taken[candidate.s]) {
            match[candidate.b] = candidate.s;
            taken[candidate.s] = true;
        }
    }
}

} // namespace

// Leaves the name out, so that a renamed section keeps its hash. A section without lines hashes to
// 0.
std::size_t linesHash(const TSection &section)
{
    std::size_t hash = section.Lines.size();
    for (const std::string &line : section.Lines)
        hash = combine(hash, hashOf(line));
    return hash;
}

std::size_t sectionHash(const TSection &section)
{
    std::size_t bytes = 0;
    for (const std::string &line : section.Lines)
        bytes += line.size();
    std::size_t hash = combine(hashOf(section.Name), combine(section.Lines.size(), bytes));
    // front() and back() need at least one line. Sections that differ only in a middle line of the
    // same length collide, so callers must compare the sections as well.
    if (!section.Lines.empty())
        hash = combine(combine(hash, hashOf(section.Lines.front())), hashOf(section.Lines.back()));
    return hash;
}

std::vector<std::size_t> matchSections(const SectionList &base, const SectionList &side)
{
    // Every pass sees only what the earlier ones left. match and taken are always set together,
    // which keeps a side section from being given to two base sections.
    std::vector<std::size_t> match(base.size(), kNoSection);
    std::vector<bool> taken(side.size(), false);
    const auto sameSection = [](const TSection &a, const TSection &b) { return a == b; };
    const auto sameName = [](const TSection &a, const TSection &b) { return a.Name == b.Name; };
    const auto nameHash = [](const TSection &s) { return hashOf(s.Name); };
    // Unchanged sections first, so that among sections of one name the
    // edited ones pair with what is left.
    pairInOrder(base, side, match, taken, sectionHash, sameSection);
    // Catches what the common subsequence cannot: for A, B turned into B, A it pairs just one of
    // them, and this pass pairs the other.
    pairUnmatchedByKey(base, side, match, taken, sectionHash, sameSection);
    pairInOrder(base, side, match, taken, nameHash, sameName);
    pairUnmatchedByKey(base, side, match, taken, nameHash, sameName);
    // Names no longer matter here, so leftover empty sections pair with each other in order.
    pairUnmatchedByKey(base, side, match, taken, linesHash,
              [](const TSection &a, const TSection &b) { return a.Lines == b.Lines; });
    pairBySimilarLines(base, side, match, taken);
    return match;
}

} // namespace quillary
