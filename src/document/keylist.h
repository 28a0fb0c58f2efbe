// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quillary {

// The keys the window binds by name, in Qt's portable text. The window
// binds them, the menu shows them and the list below tells them from here.
namespace keys {
inline constexpr char newNote[] = "Ctrl+N";
inline constexpr char openNote[] = "Ctrl+O";
inline constexpr char save[] = "Ctrl+S";
inline constexpr char saveAs[] = "Ctrl+Shift+S";
inline constexpr char find[] = "Ctrl+F";
inline constexpr char replace[] = "Ctrl+H";
inline constexpr char print[] = "Ctrl+P";
inline constexpr char menu[] = "Alt+M";
inline constexpr char quit[] = "Ctrl+Q";
inline constexpr char zoomIn[] = "Ctrl++";
inline constexpr char zoomInToo[] = "Ctrl+="; // the same key without Shift
inline constexpr char zoomOut[] = "Ctrl+-";
inline constexpr char resetZoom[] = "Ctrl+0";
} // namespace keys

struct KeyRow {
    std::string keys; // several are separated by ", "
    std::string does;
};

struct KeyGroup {
    std::string where;
    std::vector<KeyRow> rows;
};

using KeyList = std::vector<KeyGroup>;

// Every key the window answers and what it does, grouped by where it acts:
// what the keyboard shortcuts box shows.
KeyList keyList();

} // namespace quillary
