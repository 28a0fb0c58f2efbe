// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/editorsettings.h"

#include "placement/inifile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace quillary {

namespace {

// Maps EditorSettings to and from three text entries of one INI section. Reading turns what is
// absent or malformed into defaults; writing compares first, so unchanged settings do not mark the
// IniFile as changed. Both work on the IniFile's copy in memory, and only its flush() stores the
// result.
constexpr char fontKey[] = "Font";
constexpr char zoomKey[] = "Zoom";
constexpr char statusLineKey[] = "StatusLine";

std::optional<int> integerOf(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, "12pt" stops at the p and gives nothing.
    if (*end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

void writeIfChanged(IniFile &file, const char *key, const std::string &value)
{
    // A missing key differs even from an empty value, so it is written.
    if (file.read(editorSettingsSection, key) != value)
        file.write(editorSettingsSection, key, value);
}

} // namespace

EditorSettings readEditorSettings(const IniFile &file)
{
    EditorSettings settings;
    settings.font = file.read(editorSettingsSection, fontKey).value_or("");
    settings.zoom = integerOf(file.read(editorSettingsSection, zoomKey).value_or("")).value_or(0);
    settings.statusLine = file.read(editorSettingsSection, statusLineKey) == std::optional<std::string>("1");
    return settings;
}

void writeEditorSettings(IniFile &file, const EditorSettings &settings)
{
    writeIfChanged(file, fontKey, settings.font);
    writeIfChanged(file, zoomKey, std::to_string(settings.zoom));
    writeIfChanged(file, statusLineKey, settings.statusLine ? "1" : "0");
}

} // namespace quillary
