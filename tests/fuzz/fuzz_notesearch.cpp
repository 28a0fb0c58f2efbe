// SPDX-License-Identifier: GPL-3.0-or-later
// Any needle in any line: the search must never read outside the line, and
// what it finds must be matches: in the line, in order, not overlapping, the
// needle's own bytes when case matters, and alone when whole words are asked.
// Without case a match may be longer or shorter than the needle.
// Where case matters and both are valid UTF-8 (so that every byte match lies
// between characters), it must find exactly what a plain byte search finds.
#include "document/notesearch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_notesearch: %s\n", what);
        std::abort();
    }
}

bool isWordByte(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2, code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, code = b & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3Fu);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

} // namespace

// The first byte chooses the options and the needle's length; the needle
// follows, and the rest is the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const quillary::SearchOptions options{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::size_t needleSize = std::min<std::size_t>(size - 1, data[0] >> 2);
    const std::string needle(reinterpret_cast<const char *>(data + 1), needleSize);
    // A copy of its own, so that the sanitizer sees any read past its end.
    const std::string line(reinterpret_cast<const char *>(data + 1 + needleSize), size - 1 - needleSize);

    const quillary::TextSearcher searcher(needle, options);
    const bool plainBytes = options.matchCase && !options.wholeWords && isValidUtf8(needle) && isValidUtf8(line);
    std::size_t next = 0;
    for (auto match = searcher.find(line); match; match = searcher.find(line, next)) {
        const std::size_t at = match->offset;
        const std::size_t end = at + match->length;
        require(at >= next, "a match before where the search began");
        require(match->length > 0, "an empty match");
        require(end <= line.size(), "a match past the end of the line");
        if (plainBytes)
            require(at == line.find(needle, next), "not the first match of the needle's bytes");
        if (options.matchCase)
            require(line.compare(at, match->length, needle) == 0, "a match of other bytes with case");
        if (options.wholeWords) {
            require(at == 0 || !isWordByte(static_cast<unsigned char>(line[at - 1])), "a word before a match");
            require(end == line.size() || !isWordByte(static_cast<unsigned char>(line[end])), "a word after a match");
        }
        next = end;
    }
    if (plainBytes && !needle.empty())
        require(line.find(needle, next) == std::string::npos, "a match of the needle's bytes missed");
    return 0;
}
