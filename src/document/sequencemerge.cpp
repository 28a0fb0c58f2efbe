// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sequencemerge.h"

#include "document/sequencediff.h"

#include <algorithm>

namespace quillary {

namespace {

using Ids = std::vector<std::uint32_t>;
// No position in a side reaches this value, so in mergeSequences a dropped base element never
// equals the running `o` or `t` and ends a stable run.
constexpr std::size_t kNone = std::size_t(-1);

// For each base element, where the side kept it, or kNone.
std::vector<std::size_t> keptAt(const Ids &base, const Ids &side)
{
    std::vector<std::size_t> at(base.size(), kNone);
    for (const SequenceMatch &match : commonSubsequence(base, side))
        at[match.a] = match.b;
    return at;
}

// The lengths are compared first because std::equal takes its count from `a` alone and would read
// past a shorter stretch of `b`.
bool sameStretch(const Ids &a, std::size_t aBegin, std::size_t aEnd, const Ids &b, std::size_t bBegin, std::size_t bEnd)
{
    return aEnd - aBegin == bEnd - bBegin
        && std::equal(a.begin() + std::ptrdiff_t(aBegin), a.begin() + std::ptrdiff_t(aEnd), b.begin() + std::ptrdiff_t(bBegin));
}

} // namespace

// Walks the three sequences together, each chunk starting where the last one ended, so the chunks
// cover all of them in order. With base 1 2 3, ours 1 9 3 and theirs 1 2 3 the result is Stable
// [0,1), Ours [1,2), Stable [2,3).
std::vector<MergeChunk> mergeSequences(const Ids &base, const Ids &ours, const Ids &theirs)
{
    const std::vector<std::size_t> inOurs = keptAt(base, ours);
    const std::vector<std::size_t> inTheirs = keptAt(base, theirs);
    std::vector<MergeChunk> chunks;
    std::size_t b = 0, o = 0, t = 0;
    while (b < base.size() || o < ours.size() || t < theirs.size()) {
        const std::size_t stableBegin = b;
        const std::size_t oursStart = o, theirsStart = t;
        // A kept element also stops the run when its side inserted something before it, as its
        // position is then past `o` or `t`.
        while (b < base.size() && inOurs[b] == o && inTheirs[b] == t)
            ++b, ++o, ++t;
        if (b > stableBegin)
            chunks.push_back({MergeChunk::Kind::Stable, stableBegin, b, oursStart, o, theirsStart, t});
        // The next base element both sides kept ends the changed stretch.
        std::size_t next = b;
        while (next < base.size() && (inOurs[next] == kNone || inTheirs[next] == kNone))
            ++next;
        // With no shared element left, the stretch takes in the rest of each side, including text
        // added after the base's end.
        const std::size_t oursEnd = next < base.size() ? inOurs[next] : ours.size();
        const std::size_t theirsEnd = next < base.size() ? inTheirs[next] : theirs.size();
        // Holds only once all three sequences are used up, so no empty chunk is added and the loop
        // ends.
        if (next == b && oursEnd == o && theirsEnd == t)
            continue;
        const bool oursChanged = !sameStretch(base, b, next, ours, o, oursEnd);
        const bool theirsChanged = !sameStretch(base, b, next, theirs, t, theirsEnd);
        MergeChunk::Kind kind = MergeChunk::Kind::Conflict;
        // Neither side may have changed, since commonSubsequence can leave equal stretches
        // unmatched when it gives up on cost.
        if (!theirsChanged)
            kind = oursChanged ? MergeChunk::Kind::Ours : MergeChunk::Kind::Stable;
        else if (!oursChanged)
            kind = MergeChunk::Kind::Theirs;
        else if (sameStretch(ours, o, oursEnd, theirs, t, theirsEnd))
            kind = MergeChunk::Kind::Same;
        chunks.push_back({kind, b, next, o, oursEnd, t, theirsEnd});
        b = next, o = oursEnd, t = theirsEnd;
    }
    return chunks;
}

// The ranges are not checked, so `chunks` must come from mergeSequences on these same three
// sequences.
Ids resolvedSequence(const std::vector<MergeChunk> &chunks, const Ids &base, const Ids &ours, const Ids &theirs,
                     bool oursWins)
{
    Ids merged;
    const auto append = [&merged](const Ids &from, std::size_t begin, std::size_t end) {
        merged.insert(merged.end(), from.begin() + std::ptrdiff_t(begin), from.begin() + std::ptrdiff_t(end));
    };
    for (const MergeChunk &chunk : chunks) {
        switch (chunk.kind) {
        case MergeChunk::Kind::Stable:
            append(base, chunk.baseBegin, chunk.baseEnd);
            break;
        case MergeChunk::Kind::Theirs:
            append(theirs, chunk.theirsBegin, chunk.theirsEnd);
            break;
        case MergeChunk::Kind::Ours:
        case MergeChunk::Kind::Same:
            append(ours, chunk.oursBegin, chunk.oursEnd);
            break;
        case MergeChunk::Kind::Conflict:
            // The winner's whole stretch is taken; if it is empty, the other side's elements are
            // dropped.
            if (oursWins)
                append(ours, chunk.oursBegin, chunk.oursEnd);
            else
                append(theirs, chunk.theirsBegin, chunk.theirsEnd);
            break;
        }
    }
    return merged;
}

} // namespace quillary
