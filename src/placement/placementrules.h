// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillary {

class IniFile;

// What a window's placement keys mean, with no window in sight: which keys
// are read and written, their defaults, and when stored bounds may be
// applied. The meaning is that of a Windows placement record, in pixels.

// Left, top, right and bottom of the window's frame in the normal state, as
// "NormPos" holds them.
using FrameBounds = std::array<int, 4>;
// Minimized x, y, then maximized x, y, as "MinMaxPos" holds them.
using MinMaxPositions = std::array<int, 4>;

// The primary screen: its size names the keys kept for one resolution, and
// bounds stored at another pixels-per-inch are not applied.
struct ScreenFacts {
    int width = 0;
    int height = 0;
    int pixelsPerInch = 96;
};

enum class ShowState { Normal, Minimized, Maximized };

// What a settings file asks of a window that is about to be shown.
struct PlacementToApply {
    struct Positions {
        MinMaxPositions minMax{};
        FrameBounds normal{};
    };
    // Absent when nothing was stored, the pixels-per-inch differ or the
    // bounds are empty: the window keeps its own.
    std::optional<Positions> positions;
    ShowState showState = ShowState::Normal;
};

// A window as it is saved.
struct WindowPlacement {
    bool minimized = false;
    // Also while minimized: the window comes back maximized when restored.
    bool maximized = false;
    MinMaxPositions minMax{};
    FrameBounds normal{};
};

// "ShowCmd": 1, 5 and 9 normal; 2, 6 and 7 minimized; 3 maximized; any
// other value normal.
ShowState showStateFor(int showCommand);

// What `section` of `file` asks for; nullopt when its "FormVersion" is older
// than ours, and nothing at all is applied. `current` are the window's own
// bounds, which fill in what the file leaves out.
std::optional<PlacementToApply> readPlacement(const IniFile &file, std::string_view section,
                                              const ScreenFacts &screen, const FrameBounds &current);

// Sets the nine keys of `section` in the order that a first save into an
// empty file gives; "Visible" tells whether the window is being destroyed.
// The caller flushes the file.
void writePlacement(IniFile &file, std::string_view section, const ScreenFacts &screen,
                    const WindowPlacement &placement, bool destroying);

} // namespace quillary
