// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillary {

class IniFile;

// Spell checking's settings, in a section of their own of the settings
// file: "Enabled" (1 or 0; on when missing) and "Language", the language
// tag the user chose, empty (or missing) to follow the locale.
inline constexpr char spellingSection[] = "Spelling";

struct SpellingSettings {
    // Off until the user turns it on: the editor then shows what it always
    // showed, and the spelling library is not even started.
    bool enabled = false;
    std::string language;
    bool operator==(const SpellingSettings &other) const
    {
        return enabled == other.enabled && language == other.language;
    }
};

SpellingSettings readSpellingSettings(const IniFile &file);
// Sets both keys; no other key or section is touched. Throws what
// IniFile::write throws.
void writeSpellingSettings(IniFile &file, const SpellingSettings &settings);

// The language tag of a locale name as the C library takes it
// ("de_AT.UTF-8@euro" gives "de_AT"); empty for "C", "POSIX" and nothing.
std::string languageOfLocale(std::string_view locale);
// The language of the user's messages: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, as the C library chooses, read
// through `variable` (the environment's by default).
std::string languageOfEnvironment(const std::function<const char *(const char *)> &variable = {});

} // namespace quillary
