// Any needle in any line: the search must never read outside the line, and
// what it finds must be matches: in the line, in order, not overlapping, the
// needle's own bytes when case matters, and alone when whole words are asked.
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
    require(searcher.matchLength() == needle.size(), "folding changed the needle's length");
    std::size_t next = 0;
    for (std::size_t at = searcher.find(line); at != std::string::npos; at = searcher.find(line, next)) {
        require(at >= next, "a match before where the search began");
        require(at + needle.size() <= line.size(), "a match past the end of the line");
        if (options.matchCase)
            require(line.compare(at, needle.size(), needle) == 0, "a match of other bytes with case");
        if (options.wholeWords) {
            require(at == 0 || !isWordByte(static_cast<unsigned char>(line[at - 1])), "a word before a match");
            const std::size_t end = at + needle.size();
            require(end == line.size() || !isWordByte(static_cast<unsigned char>(line[end])), "a word after a match");
        }
        next = at + needle.size();
        require(needle.size() > 0, "an empty needle matched");
    }
    return 0;
}
