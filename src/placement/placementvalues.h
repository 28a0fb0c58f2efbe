// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// Integers in the settings file are an optional sign ('+' or '-') followed by
// decimal digits, with blanks (space, tab) allowed around them. Anything else
// - hex, a sign without digits, a blank after the sign, a value outside the
// range of int - is not an integer.
std::optional<int> parseInt(std::string_view text);

// `text` as an integer; `fallback` when it is absent, empty or not an integer.
int readIntOr(const std::optional<std::string> &text, int fallback);

// Four integers split at every run of blanks and commas (runs at the start and
// the end are ignored). Words 1 to 4 fill the fields in order; a missing word,
// or one that is not an integer, leaves that field at its fallback. Words
// after the fourth are ignored.
std::array<int, 4> readIntList(const std::string &text, std::array<int, 4> fallbacks);

// "%d,%d,%d,%d"
std::string formatIntList(const std::array<int, 4> &values);

// "(%dx%d)", appended to a key name: "NormPos" + "(1024x768)".
std::string resolutionSuffix(int width, int height);

} // namespace quillary
