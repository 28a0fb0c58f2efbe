// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillary {

class IniFile;

// How the window shows the note, kept in a section of its own in the
// settings file, beside the window placement and never inside it:
// "Font" (the toolkit's description of the editor's font, empty for the
// window's own), "Zoom" (points added to the editor's and the section list's
// font size) and "StatusLine" (1 when shown).
inline constexpr char editorSettingsSection[] = "Editor";

struct EditorSettings {
    std::string font;
    int zoom = 0;
    bool statusLine = false;

    bool operator==(const EditorSettings &other) const
    {
        return font == other.font && zoom == other.zoom && statusLine == other.statusLine;
    }
};

// What the file holds; a key that is missing or not understood gives its default.
EditorSettings readEditorSettings(const IniFile &file);
// Writes the keys that differ from what the file holds; no other key or
// section is touched. Throws what IniFile::write throws.
void writeEditorSettings(IniFile &file, const EditorSettings &settings);

} // namespace quillary
