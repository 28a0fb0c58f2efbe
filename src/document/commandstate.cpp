// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/commandstate.h"

namespace quillary {

// Fills save, then sectionActive; index 0 is an active section.
CommandState commandState(bool hasFileName, int selectedIndex)
{
    return {hasFileName, selectedIndex != -1};
}

} // namespace quillary
