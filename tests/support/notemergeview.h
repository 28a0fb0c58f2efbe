// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notemerge.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillary {

// A merge seen without which side was ours: each section alone, and each
// conflict's two versions as one pair in a fixed order, the copy's suffix
// taken off.
inline std::vector<SectionList> sidelessView(const NoteMerge &merge)
{
    std::vector<SectionList> view;
    std::vector<std::size_t> copyOf(merge.sections.size(), merge.sections.size());
    for (const NoteConflict &conflict : merge.conflicts)
        copyOf[conflict.section] = conflict.theirsCopy;
    for (std::size_t i = 0; i < merge.sections.size(); ++i) {
        SectionList unit{merge.sections[i]};
        if (copyOf[i] != i && copyOf[i] < merge.sections.size()) {
            TSection copy = merge.sections[copyOf[i]];
            const std::string suffix(kTheirsSuffix);
            if (copy.Name.size() >= suffix.size() && copy.Name.compare(copy.Name.size() - suffix.size(), suffix.size(), suffix) == 0)
                copy.Name.resize(copy.Name.size() - suffix.size());
            unit.push_back(copy);
            std::sort(unit.begin(), unit.end(), [](const TSection &a, const TSection &b) {
                return a.Name != b.Name ? a.Name < b.Name : a.Lines < b.Lines;
            });
            ++i;
        }
        view.push_back(unit);
    }
    return view;
}

} // namespace quillary
