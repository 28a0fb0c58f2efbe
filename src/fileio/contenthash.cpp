// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/contenthash.h"

#include <algorithm>
#include <cstring>

namespace quillary {

namespace {

// Hashes a byte stream as a chain of eight-byte words. add() first completes the word carried over
// from the last call, feeds whole words to mixWord() and keeps the remaining zero to seven bytes;
// value() folds those and the total length into the result.
std::uint64_t mix(std::uint64_t x)
{
    // The finaliser of MurmurHash3: every input bit reaches every output bit.
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDu;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53u;
    x ^= x >> 33;
    return x;
}

std::uint64_t loadWord(const unsigned char *bytes)
{
    // Copied rather than cast, since a piece may start at any address; the word takes the
    // machine's own byte order.
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

void ContentHash::mixWord(std::uint64_t word)
{
    m_state = (m_state ^ mix(word)) * 0x100000001B3u;
    // Multiplying carries bits only upwards; the rotation brings the high ones back down.
    m_state = (m_state << 31) | (m_state >> 33);
}

void ContentHash::add(std::string_view bytes)
{
    const auto *next = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = bytes.size();
    m_length += left;
    if (m_carried > 0) {
        // With 3 bytes carried and 10 arriving, 5 complete the word and the other 5 are carried
        // on.
        const std::size_t take = std::min<std::size_t>(left, 8 - m_carried);
        std::memcpy(m_carry + m_carried, next, take);
        m_carried += unsigned(take);
        next += take;
        left -= take;
        if (m_carried < 8)
            return;
        mixWord(loadWord(m_carry));
        m_carried = 0;
    }
    for (; left >= 8; next += 8, left -= 8)
        mixWord(loadWord(next));
    std::memcpy(m_carry, next, left);
    m_carried = unsigned(left);
}

std::uint64_t ContentHash::value() const
{
    // The tail is padded with zeros; the length tells "ab" from "ab\0".
    unsigned char tail[8] = {};
    std::memcpy(tail, m_carry, m_carried);
    // Works on a copy, so more bytes can be added after asking for the value.
    std::uint64_t state = m_state;
    state = (state ^ mix(loadWord(tail))) * 0x100000001B3u;
    return mix(state ^ m_length);
}

} // namespace quillary
