// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/placementvalues.h"

#include "placement/trimmed.h"

#include <climits>

namespace quillary {

namespace {

// Turns settings text into integers and back. A list is cut into words, and each word goes through
// the same strict parser as a single value, so a bad word costs only its own field. The parser
// reports failure as nullopt, and its callers put their fallback in place of it.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kListSeparators = " \t,";

} // namespace

std::optional<int> parseInt(std::string_view text)
{
    text = trimmed(text, kBlanks);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // Hand-rolled so that no locale and no "0x" or blank after the sign sneaks in.
    long long magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // The extra one admits the magnitude of INT_MIN, 2147483648. Checking after each digit
        // also keeps a long run of digits from overflowing the wider type.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    // Only "2147483648" without a minus gets this far and is still too large.
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

int readIntOr(const std::optional<std::string> &text, int fallback)
{
    if (!text)
        return fallback;
    return parseInt(*text).value_or(fallback);
}

std::array<int, 4> readIntList(const std::string &text, std::array<int, 4> fallbacks)
{
    std::array<int, 4> values = fallbacks;
    std::string_view rest = text;
    for (int &value : values) {
        // A run of separators counts as one, so "1,,3" puts 3 in the second field, not the third.
        const auto begin = rest.find_first_not_of(kListSeparators);
        if (begin == std::string_view::npos)
            break;
        rest.remove_prefix(begin);
        const auto end = rest.find_first_of(kListSeparators);
        // `value` still holds its fallback here: "10,x,30" over {1, 2, 3, 4} gives {10, 2, 30, 4}.
        value = parseInt(rest.substr(0, end)).value_or(value);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return values;
}

std::string formatIntList(const std::array<int, 4> &values)
{
    return std::to_string(values[0]) + ',' + std::to_string(values[1]) + ','
        + std::to_string(values[2]) + ',' + std::to_string(values[3]);
}

std::string resolutionSuffix(int width, int height)
{
    return '(' + std::to_string(width) + 'x' + std::to_string(height) + ')';
}

} // namespace quillary
