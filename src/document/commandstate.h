// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillary {

// Which toolbar commands can be given. Commands not listed are always enabled.
struct CommandState {
    bool save;     // Save writes to the note's own file, so it needs a name
    bool accept;   // the section commands act on the active section
    bool rename;
    bool dateTime; // a stamp in an editor without a section would vanish at once

    bool operator==(const CommandState &other) const
    {
        return save == other.save && accept == other.accept && rename == other.rename
            && dateTime == other.dateTime;
    }
};

// `selectedIndex` is the active section, -1 for none.
CommandState commandState(bool hasFileName, int selectedIndex);

} // namespace quillary
