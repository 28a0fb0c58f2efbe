// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/spellingsettings.h"

#include "placement/inifile.h"

#include <cstdlib>
#include <optional>

namespace quillary {

// Maps the spelling settings to and from two keys of the settings file, and derives a language tag
// from the locale variables.
SpellingSettings readSpellingSettings(const IniFile &file)
{
    SpellingSettings settings;
    // Exactly "1" turns checking on; a missing key or another value leaves it off.
    settings.enabled = file.read(spellingSection, "Enabled") == std::optional<std::string>("1");
    settings.language = file.read(spellingSection, "Language").value_or(std::string());
    return settings;
}

void writeSpellingSettings(IniFile &file, const SpellingSettings &settings)
{
    file.write(spellingSection, "Enabled", settings.enabled ? "1" : "0");
    file.write(spellingSection, "Language", settings.language);
}

std::string languageOfLocale(std::string_view locale)
{
    // Cuts at whichever mark comes first; with neither, the whole name stays.
    const std::string_view tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag == "C" || tag == "POSIX")
        return {};
    return std::string(tag);
}

std::string languageOfEnvironment(const std::function<const char *(const char *)> &variable)
{
    const auto read = variable ? variable : [](const char *name) -> const char * { return std::getenv(name); };
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty LC_ALL falls through to the next name, but LC_ALL=C ends the search with an
        // empty tag.
        const char *value = read(name);
        if (value && *value)
            return languageOfLocale(value);
    }
    return {};
}

} // namespace quillary
