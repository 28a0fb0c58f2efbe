// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quillary {

// One named section of a note. Text is kept as the bytes read or typed,
// never converted, so a section nobody edited is written back unchanged.
struct TSection {
    std::string Name;
    std::vector<std::string> Lines;

    bool operator==(const TSection &other) const { return Name == other.Name && Lines == other.Lines; }
};

using SectionList = std::vector<TSection>;

} // namespace quillary
