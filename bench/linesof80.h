// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// `text` cut into lines of 80 bytes: the same bytes as short lines, the
// baseline a long paragraph is measured against.
inline std::vector<std::string> inLinesOf80(const std::string &text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size(); at += 80)
        lines.push_back(text.substr(at, 80));
    return lines;
}
