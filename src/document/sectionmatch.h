// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <cstddef>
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

// A hash of a section's lines. And one of the whole section that reads only
// its name, its first and last lines and the number and size of its lines:
// equal sections have equal hashes, and comparing the few with equal hashes
// costs less than hashing every byte of a big note.
std::size_t linesHash(const TSection &section);
std::size_t sectionHash(const TSection &section);

} // namespace quillary
