// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/caption.h"

namespace quillary {

// Builds the window caption by appending marks in a fixed order: an unsaved, unaccepted note reads
// "Quillary - a.qlet [Intro] * ...".
std::string buildCaption(const std::string &fileName, const std::optional<std::string> &selectedName,
                         bool isSaved, bool isAccepted)
{
    std::string caption = "Quillary - " + fileName;
    // Only a missing name drops the brackets; an empty one gives " []".
    if (selectedName)
        caption += " [" + *selectedName + "]";
    if (!isSaved)
        caption += " *";
    if (!isAccepted)
        caption += " ...";
    return caption;
}

} // namespace quillary
