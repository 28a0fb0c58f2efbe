// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/bytetext.h"

#include "fileio/shownbytes.h"

namespace quillary {

QString decodeBytes(std::string_view bytes)
{
    // Never more UTF-16 units than bytes: fill a buffer of that size, then trim.
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const begin = out;
    forEachShownCharacter(bytes, [&out](char32_t c) {
        if (c < 0x10000) {
            *out++ = char16_t(c);
        } else {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        }
    });
    text.truncate(out - begin);
    return text;
}

QString bytePlaceholders(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (const char b : bytes)
        text.append(QChar(char16_t(kBytePlaceholderBase + static_cast<unsigned char>(b))));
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
        if (isBytePlaceholder(c))
            *out++ = char(c - kBytePlaceholderBase);
        else
            out = writeUtf8(out, c);
    }
    bytes.resize(size_t(out - bytes.data()));
    // Lines a note keeps would keep the room for the worst case too.
    bytes.shrink_to_fit();
    return bytes;
}

} // namespace quillary
