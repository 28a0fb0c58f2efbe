// SPDX-License-Identifier: GPL-3.0-or-later
// Any three notes as base, ours and theirs: the merge must never crash; what
// it gives must read back from its file as it is; which side is ours may
// change only the order of a conflict's two versions; and no line either
// side added may be lost. Without the base, no line of either side may be.
#include "document/notefile.h"
#include "document/notemerge.h"
#include "../support/notemergeview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_notemerge: %s\n", what);
        std::abort();
    }
}

std::map<std::string, long> lineCounts(const quillary::SectionList &note)
{
    std::map<std::string, long> counts;
    for (const quillary::TSection &section : note) {
        for (const std::string &line : section.Lines)
            ++counts[line];
    }
    return counts;
}

long countIn(const std::map<std::string, long> &counts, const std::string &line)
{
    const auto found = counts.find(line);
    return found == counts.end() ? 0 : found->second;
}

// Every line a side has more often than `base` is in the merge at least as
// many times more.
void requireAddedLinesKept(const quillary::SectionList &base, const quillary::SectionList &ours,
                           const quillary::SectionList &theirs, const quillary::NoteMerge &merge)
{
    const auto baseCounts = lineCounts(base), mergedCounts = lineCounts(merge.sections);
    for (const quillary::SectionList *side : {&ours, &theirs}) {
        for (const auto &[line, count] : lineCounts(*side))
            require(countIn(mergedCounts, line) >= count - countIn(baseCounts, line), "a line a side added is lost");
    }
}

void requireSideless(const quillary::SectionList *base, const quillary::SectionList &ours,
                     const quillary::SectionList &theirs, const quillary::NoteMerge &merge)
{
    require(quillary::sidelessView(merge) == quillary::sidelessView(quillary::mergeNotes(base, theirs, ours)),
            "the merge depends on which side is ours");
    require(quillary::readNote(quillary::writeNote(merge.sections)) == merge.sections,
            "the merged note does not read back from its file");
}

// Each merged section is told where it came from in ours, and no section of
// ours is the origin of two.
void requireOriginsInOurs(const quillary::SectionList &ours, const quillary::NoteMerge &merge)
{
    require(merge.fromOurs.size() == merge.sections.size(), "not every merged section tells its origin");
    std::vector<bool> taken(ours.size(), false);
    for (const std::size_t origin : merge.fromOurs) {
        if (origin == quillary::kNoSection)
            continue;
        require(origin < ours.size() && !taken[origin], "a merged section names a wrong origin in ours");
        taken[origin] = true;
    }
}

} // namespace

// The input is three note files, each ended by a line "%%%%" (the last may
// run to the end).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    quillary::SectionList notes[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = std::min(input.find("%%%%\n", at), input.size());
        notes[i] = quillary::readNote(input.substr(at, end - at));
        at = std::min(end + 5, input.size());
    }
    const quillary::SectionList &base = notes[0], &ours = notes[1], &theirs = notes[2];

    const quillary::NoteMerge merge = quillary::mergeNotes(&base, ours, theirs);
    requireSideless(&base, ours, theirs, merge);
    requireAddedLinesKept(base, ours, theirs, merge);
    requireOriginsInOurs(ours, merge);
    for (const quillary::NoteConflict &conflict : merge.conflicts)
        require(conflict.section < merge.sections.size() && conflict.theirsCopy < merge.sections.size(),
                "a conflict names a section the merge does not have");

    const quillary::NoteMerge unrelated = quillary::mergeNotes(nullptr, ours, theirs);
    requireSideless(nullptr, ours, theirs, unrelated);
    requireAddedLinesKept({}, ours, theirs, unrelated);
    requireOriginsInOurs(ours, unrelated);
    return 0;
}
