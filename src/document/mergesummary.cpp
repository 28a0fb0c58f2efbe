// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mergesummary.h"

#include "fileio/pathparts.h"

#include <cstddef>

namespace quillary {

namespace {

// More names would not fit a line; the marks in the list show them all.
constexpr std::size_t kNamesTold = 5;

} // namespace

std::string mergeSummary(const std::string &path, const SectionList &merged,
                         const std::vector<NoteConflict> &conflicts)
{
    std::string text = "Merged " + baseNameOf(path) + ": ";
    if (conflicts.empty())
        return text + "no sections conflict.";
    text += conflicts.size() == 1 ? "1 section conflicts: "
                                  : std::to_string(conflicts.size()) + " sections conflict: ";
    for (std::size_t i = 0; i < conflicts.size() && i < kNamesTold; ++i) {
        if (i > 0)
            text += ", ";
        text += merged.at(conflicts[i].section).Name;
    }
    if (conflicts.size() > kNamesTold)
        text += " and " + std::to_string(conflicts.size() - kNamesTold) + " more";
    return text;
}

} // namespace quillary
