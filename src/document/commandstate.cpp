// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/commandstate.h"

namespace quillary {

CommandState commandState(bool hasFileName, int selectedIndex)
{
    const bool sectionActive = selectedIndex != -1;
    return {hasFileName, sectionActive, sectionActive, sectionActive};
}

} // namespace quillary
