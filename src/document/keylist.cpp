// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/keylist.h"

namespace quillary {

// Builds the table of keys as groups, each a heading that says where the keys work and rows that
// pair the key text with its effect. It only describes keys and binds none. Most rows of the first
// group take their text from the `keys` constants and so follow a change there; the rows of the
// other groups are literals and must be edited by hand when a key changes. The heading is part of
// a row's meaning: Ctrl+Z undoes a change to the sections in the section list, but typing in the
// editor.
KeyList keyList()
{
    // Groups and rows come back in the order written here. One row may hold several keys in a
    // single text, as "Alt+Up, Alt+Down" does; the zoom-in row joins two constants, the first made
    // a std::string so that the rest can be appended. Some commands have a row in two groups, such
    // as saving under `keys::save` and F2, so a change to their wording belongs in both.
    return {
        {"Anywhere in the window",
         {
             {keys::newNote, "Start a new note with one empty section"},
             {keys::openNote, "Open a note file"},
             {keys::save, "Save the note (asks for a name when it has none)"},
             {keys::saveAs, "Save the note as another file"},
             {keys::find, "Find in the note"},
             {keys::replace, "Replace in the note"},
             {keys::print, "Print the note or the loaded section"},
             {keys::menu, "Open the menu"},
             {keys::quit, "Close the window"},
             {std::string(keys::zoomIn) + ", " + keys::zoomInToo, "Zoom in the editor and the section list"},
             {keys::zoomOut, "Zoom out the editor and the section list"},
             {keys::resetZoom, "Reset the zoom"},
             {"Ctrl+wheel", "Zoom in or out over the editor or the section list"},
         }},
        {"Released in the editor or the section list",
         {
             {"F2", "Save the note (asks for a name when it has none)"},
             {"F3", "Open a note file"},
             {"F4", "Accept the editor's text into the selected section"},
             {"F5", "Append the date and time as the editor's last line"},
             {"F6", "Rename the selected section"},
             {"F7", "Add a section named by the date and time"},
             {"F8", "Delete the selected section, after asking"},
             {"F12", "Save the note as another file"},
         }},
        {"In the editor or the section list",
         {
             {"Alt+Up, Alt+Down", "Move the selected section up or down"},
         }},
        {"In the section list",
         {
             {"Enter, double click", "Load the selected section into the editor"},
             {"Ctrl+Z", "Undo the last change to the sections"},
             {"Ctrl+Shift+Z, Ctrl+Y", "Redo the change undone last"},
         }},
        {"In the editor",
         {
             {"Ctrl+Z, Ctrl+Shift+Z", "Undo and redo the typing"},
         }},
        {"In the find bar",
         {
             {"Enter, Shift+Enter", "Go to the next or the previous match"},
             {"Escape", "Close the find bar"},
             {"Enter in the replace field, Alt+E", "Replace the selected match and go to the next"},
             {"Alt+A", "Replace every match in the note"},
         }},
        {"In the bar of a note changed on disk",
         {
             {"Alt+G", "Merge the file on disk into the note"},
         }},
        {"In the bar of a conflicting copy",
         {
             {"Alt+C", "Merge the copy into the note and move it to the trash"},
             {"Alt+O", "Open the copy"},
             {"Alt+I", "Pass the copy over"},
         }},
    };
}

} // namespace quillary
