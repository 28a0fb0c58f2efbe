// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace quillary {

// "Quillary - <file>[ [<section>]][ *][ ...]": the file name exactly as
// stored, the selected section's name when there is one, then the unsaved
// and unaccepted marks.
std::string buildCaption(const std::string &fileName, const std::optional<std::string> &selectedName,
                         bool isSaved, bool isAccepted);

} // namespace quillary
