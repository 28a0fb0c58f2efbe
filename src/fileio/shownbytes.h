// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/utf8.h"

#include <string>
#include <string_view>

namespace quillary {

// How a note's bytes are shown as text, by the editor and by every export.
// Valid UTF-8 reads as usual. Each byte that would not survive the trip
// through a text widget unchanged (invalid UTF-8, characters a text document
// treats as structure, and the code points borrowed here) is shown as the
// placeholder kBytePlaceholderBase + byte, which tells which byte it was.
inline constexpr char32_t kBytePlaceholderBase = 0xF700;

inline bool isBytePlaceholder(char32_t c)
{
    return c >= kBytePlaceholderBase && c <= kBytePlaceholderBase + 0xFF;
}

// NUL, the line and paragraph separators (they split a text document's
// blocks), its frame markers and the object replacement character, plus
// the placeholders themselves.
inline bool mustShowAsBytes(char32_t c)
{
    return c == 0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC
        || isBytePlaceholder(c);
}

// Calls `shown(c)` for each character that `bytes` are shown as, in order.
// Inline, so that the editor's decoding of a big text stays one tight loop.
template<typename Shown>
void forEachShownCharacter(std::string_view bytes, Shown &&shown)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p >= 0x20 && *p < 0x80) { // the common case first
            shown(char32_t(*p++));
            continue;
        }
        char32_t c;
        const int length = validUtf8Sequence(p, end, c);
        if (length > 0 && !mustShowAsBytes(c)) {
            shown(c);
            p += length;
        } else {
            const int escaped = length > 0 ? length : 1;
            for (int i = 0; i < escaped; ++i)
                shown(kBytePlaceholderBase + p[i]);
            p += escaped;
        }
    }
}

// The UTF-8 of what `bytes` are shown as: what an export writes.
std::string shownUtf8(std::string_view bytes);

} // namespace quillary
