// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillary {

// A stretch of a three-way merge of sequences, as half-open ranges of the
// base, ours and theirs. `Stable`: all three agree. `Ours`/`Theirs`: only
// that side changed the base here. `Same`: both changed it alike.
// `Conflict`: both changed it differently.
struct MergeChunk {
    enum class Kind { Stable, Ours, Theirs, Same, Conflict };
    Kind kind;
    std::size_t baseBegin, baseEnd;
    std::size_t oursBegin, oursEnd;
    std::size_t theirsBegin, theirsEnd;
};

// diff3 over ids: both sides are compared with the base, and the stretches
// between base elements that both kept are the chunks. Changes that touch
// (one side's right after the other's) count as one, a conflict when they
// differ, as git counts them.
std::vector<MergeChunk> mergeSequences(const std::vector<std::uint32_t> &base, const std::vector<std::uint32_t> &ours,
                                       const std::vector<std::uint32_t> &theirs);

// The merged sequence where every conflict is settled for ours (`oursWins`)
// or for theirs; clean chunks are the same either way.
std::vector<std::uint32_t> resolvedSequence(const std::vector<MergeChunk> &chunks, const std::vector<std::uint32_t> &base,
                                            const std::vector<std::uint32_t> &ours,
                                            const std::vector<std::uint32_t> &theirs, bool oursWins);

} // namespace quillary
