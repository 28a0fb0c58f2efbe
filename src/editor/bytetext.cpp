// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/bytetext.h"

#include "fileio/utf8.h"

namespace quillary {

namespace {

constexpr char32_t placeholderBase = 0xF700;

bool isPlaceholder(char32_t c)
{
    return c >= placeholderBase && c <= placeholderBase + 0xFF;
}

// Characters that a QTextDocument would not hand back unchanged: NUL, line and
// paragraph separators (they split blocks), its frame markers and the object
// replacement character, plus our own placeholders.
bool mustEscape(char32_t c)
{
    return c == 0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC
        || isPlaceholder(c);
}

char *appendUtf8(char *out, char32_t c)
{
    if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (c & 0x3F));
    return out;
}

} // namespace

QString decodeBytes(std::string_view bytes)
{
    // Never more UTF-16 units than bytes: fill a buffer of that size, then trim.
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const begin = out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (*p >= 0x20 && *p < 0x80) { // the common case first
            *out++ = *p++;
            continue;
        }
        char32_t c;
        const int length = validUtf8Sequence(p, end, c);
        if (length > 0 && !mustEscape(c)) {
            if (c < 0x10000) {
                *out++ = char16_t(c);
            } else {
                *out++ = QChar::highSurrogate(c);
                *out++ = QChar::lowSurrogate(c);
            }
            p += length;
        } else {
            const int escaped = length > 0 ? length : 1;
            for (int i = 0; i < escaped; ++i)
                *out++ = char16_t(placeholderBase + p[i]);
            p += escaped;
        }
    }
    text.truncate(out - begin);
    return text;
}

QString bytePlaceholders(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char b : bytes)
        text.append(QChar(char16_t(placeholderBase + static_cast<unsigned char>(b))));
    return text;
}

std::string encodeText(const QString &text)
{
    // At most three bytes for each UTF-16 unit.
    std::string bytes(size_t(text.size()) * 3, '\0');
    char *out = bytes.data();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        if (isPlaceholder(c))
            *out++ = char(c - placeholderBase);
        else
            out = appendUtf8(out, c);
    }
    bytes.resize(size_t(out - bytes.data()));
    return bytes;
}

} // namespace quillary
