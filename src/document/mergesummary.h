// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notemerge.h"

#include <string>
#include <vector>

namespace quillary {

// One line telling how a merge of the note in `path` went, for the window's
// notice: "Merged NAME: no sections conflict." or "Merged NAME: 2 sections
// conflict: A, B", naming at most a few of the merged note's sections.
std::string mergeSummary(const std::string &path, const SectionList &merged,
                         const std::vector<NoteConflict> &conflicts);

} // namespace quillary
