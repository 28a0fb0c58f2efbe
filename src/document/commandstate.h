// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillary {

// Which toolbar commands can be given. Commands not listed are always enabled.
struct CommandState {
    bool save;          // Save writes to the note's own file, so it needs a name
    bool sectionActive; // the section commands act on the active section

    bool accept() const { return sectionActive; }
    bool rename() const { return sectionActive; }
    // A stamp in an editor without a section would vanish at once.
    bool dateTime() const { return sectionActive; }
};

// `selectedIndex` is the active section, -1 for none.
CommandState commandState(bool hasFileName, int selectedIndex);

} // namespace quillary
