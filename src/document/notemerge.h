// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "document/sectionmatch.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// What a copy of theirs' version of a section is called: its name with this
// appended. "theirs" is the word git's own merge uses for the other side
// (git checkout --theirs), so nobody has to guess which version it is.
inline constexpr std::string_view kTheirsSuffix = " (theirs)";

// A section both sides wanted differently, kept both ways.
struct NoteConflict {
    enum class Kind {
        BothChanged,     // its lines or its name: ours at `section`, theirs' copy right after
        BothAdded,       // added on both sides under one name with other lines: the same
        DeletedInOurs,   // changed in theirs: theirs' version kept at `section`
        DeletedInTheirs, // changed in ours: ours' version kept at `section`
    };
    Kind kind;
    std::size_t section;              // index in the merged note
    std::size_t theirsCopy = section; // BothChanged, BothAdded: section + 1
};

struct NoteMerge {
    SectionList sections;
    std::vector<NoteConflict> conflicts; // in the order of the merged note
    // For each merged section, the section of `ours` it grew from; kNoSection
    // for theirs' additions and theirs' copies.
    std::vector<std::size_t> fromOurs;

    bool clean() const { return conflicts.empty(); }
};

// Merges two notes that both grew from `base` (nullptr when none is known:
// then sections on both sides alike are kept once and every other one of
// both is kept). Sections are matched by name and position, then by name
// elsewhere (moved), then by their lines (renamed). A section changed on one
// side takes that side's version; changed on both, its lines are merged as
// diff3 does; where both changed the same lines, the section is kept twice:
// ours' version under its name, with theirs' other changes merged in, and
// right after it theirs' version under theirs' name plus kTheirsSuffix, with
// ours' other changes merged in. Added sections stay where they were added;
// a section deleted on one side goes unless the other side changed it;
// moves and renames on one side are kept. Sections nobody changed are
// copied byte for byte. The merged note takes its sections from `ours` and
// `theirs` instead of copying them: hand them over (std::move) where they
// are not needed afterwards.
NoteMerge mergeNotes(const SectionList *base, SectionList ours, SectionList theirs);

} // namespace quillary
