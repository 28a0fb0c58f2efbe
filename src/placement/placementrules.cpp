// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/placementrules.h"

#include "placement/inifile.h"
#include "placement/placementvalues.h"

#include <string>

namespace quillary {
namespace {

// Written as "FormVersion"; a file of an older version applies nothing.
constexpr int kVersion = 0;

// A list key's text under the current resolution's name, else the plain one.
std::string readList(const IniFile &file, std::string_view section, const std::string &key,
                     const std::string &suffix)
{
    std::string text = file.read(section, key + suffix).value_or(std::string());
    if (text.empty())
        text = file.read(section, key).value_or(std::string());
    return text;
}

int showCommandOf(const WindowPlacement &placement)
{
    if (placement.minimized)
        return 2;
    return placement.maximized ? 3 : 1;
}

} // namespace

ShowState showStateFor(int showCommand)
{
    switch (showCommand) {
    case 2:
    case 6:
    case 7:
        return ShowState::Minimized;
    case 3:
        return ShowState::Maximized;
    default:
        return ShowState::Normal;
    }
}

std::optional<PlacementToApply> readPlacement(const IniFile &file, std::string_view section,
                                              const ScreenFacts &screen, const FrameBounds &current)
{
    if (readIntOr(file.read(section, "FormVersion"), kVersion) < kVersion)
        return std::nullopt;
    PlacementToApply placement;
    // "Flags" is not read: its one meaning, a minimized window coming back
    // maximized, never arises here, since a minimized start comes back normal.
    const std::string suffix = resolutionSuffix(screen.width, screen.height);
    const std::string minMaxText = readList(file, section, "MinMaxPos", suffix);
    const std::string normalText = readList(file, section, "NormPos", suffix);
    const MinMaxPositions minMax = readIntList(minMaxText, {0, 0, 0, 0});
    const FrameBounds normal = readIntList(normalText, current);
    const int pixelsPerInch = readIntOr(file.read(section, "PixelsPerInch"), screen.pixelsPerInch);
    // Bounds taken at another text size would misplace the controls.
    if ((!minMaxText.empty() || !normalText.empty()) && pixelsPerInch == screen.pixelsPerInch
        && normal[2] > normal[0])
        placement.positions = PlacementToApply::Positions{minMax, normal};
    placement.showState = showStateFor(readIntOr(file.read(section, "ShowCmd"), 0));
    return placement;
}

void writePlacement(IniFile &file, std::string_view section, const ScreenFacts &screen,
                    const WindowPlacement &placement, bool destroying)
{
    const std::string suffix = resolutionSuffix(screen.width, screen.height);
    const std::string minMax = formatIntList(placement.minMax);
    const std::string normal = formatIntList(placement.normal);
    const bool restoresMaximized = placement.minimized && placement.maximized;
    file.write(section, "FormVersion", std::to_string(kVersion));
    file.write(section, "Flags", restoresMaximized ? "2" : "0");
    file.write(section, "ShowCmd", std::to_string(showCommandOf(placement)));
    file.write(section, "PixelsPerInch", std::to_string(screen.pixelsPerInch));
    file.write(section, "MinMaxPos" + suffix, minMax);
    file.write(section, "MinMaxPos", minMax);
    file.write(section, "NormPos" + suffix, normal);
    file.write(section, "NormPos", normal);
    file.write(section, "Visible", destroying ? "1" : "0");
}

} // namespace quillary
