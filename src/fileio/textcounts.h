// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace quillary {

// Words and characters of a text, as the status line tells them.
struct TextCounts {
    std::uint64_t words = 0;
    std::uint64_t characters = 0;

    TextCounts &operator+=(const TextCounts &other)
    {
        words += other.words;
        characters += other.characters;
        return *this;
    }
    TextCounts &operator-=(const TextCounts &other)
    {
        words -= other.words;
        characters -= other.characters;
        return *this;
    }
    bool operator==(const TextCounts &other) const
    {
        return words == other.words && characters == other.characters;
    }
    bool operator!=(const TextCounts &other) const { return !(*this == other); }
};

// The counts of one line of text as bytes; a text's counts are the sum of
// its lines', line breaks not counted, so a changed line is counted alone.
// - A character is a UTF-8 sequence, or a byte that is not part of one (a
//   note in an 8-bit code page counts a character per byte).
// - A word is a run of characters between blanks that holds at least one
//   character that is not punctuation or a symbol: "it's" and "a-b" are one
//   word, a lone "--" none. A Chinese or Japanese character is a word of
//   its own, as word processors count those scripts written without blanks.
TextCounts countLine(std::string_view line);

} // namespace quillary
