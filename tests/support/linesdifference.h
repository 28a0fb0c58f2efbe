// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace quillary {

// Where two lists of lines first differ, for a readable failure; empty when they agree.
inline std::string firstDifference(const std::vector<std::string> &got, const std::vector<std::string> &wanted)
{
    for (std::size_t i = 0; i < std::max(got.size(), wanted.size()); ++i) {
        const std::string a = i < got.size() ? got[i] : "<none>";
        const std::string b = i < wanted.size() ? wanted[i] : "<none>";
        if (a != b)
            return "line " + std::to_string(i) + ": \"" + a + "\" where \"" + b + "\" was wanted";
    }
    return {};
}

} // namespace quillary
