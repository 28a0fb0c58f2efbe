// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/legacysnapshotchecksum.h"

#include <cstdint>
#include <cstring>

namespace quillary {

namespace {

// Hashes the content eight bytes at a time and writes the 64-bit result as sixteen hex digits.
// Each word is mixed into the hash of those before it, so their order counts.
std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 32);
}

} // namespace

std::string legacySnapshotChecksum(std::string_view content)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const char *p = content.data();
    const char *const end = p + content.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        // Copied rather than cast, as p need not be aligned; the word takes the machine's byte
        // order.
        std::memcpy(&word, p, sizeof word);
        hash = mix(hash, word);
    }
    // The last, partial word with its length in front closes the hash.
    std::uint64_t last = std::uint64_t(end - p);
    // For a rest of "ab", 2 becomes 0x261, then 0x26162.
    for (; p < end; ++p)
        last = (last << 8) | static_cast<unsigned char>(*p);
    hash = mix(hash, last);
    hash ^= hash >> 29;
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (std::size_t i = 0; i < 16; ++i)
        text[15 - i] = digits[(hash >> (4 * i)) & 0xFU];
    return text;
}

} // namespace quillary
