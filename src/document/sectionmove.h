// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <algorithm>

namespace quillary {

// Takes section `from` out and puts it back so that it stands at `to`; the
// sections in between close up behind it or make room for it. Also for a
// list that keeps something per section.
template<typename List>
void moveSectionWithin(List &sections, int from, int to)
{
    const auto first = sections.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
}

// Where the section that stood at `index` stands after section `from` was
// moved to `to`.
inline int indexAfterMove(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < index && index <= to)
        return index - 1;
    if (to <= index && index < from)
        return index + 1;
    return index;
}

} // namespace quillary
