// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// One paragraph of `size` bytes: eight-byte words when `words`, else one
// run of letters without a blank.
inline std::string paragraphOf(std::size_t size, bool words)
{
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = words && i % 8 == 7 ? ' ' : char('a' + i % 26);
    return text;
}
