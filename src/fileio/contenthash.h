// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace quillary {

// A 64-bit hash of a byte stream fed in pieces; the result does not depend
// on where the pieces are cut. Not cryptographic: it tells whether a file's
// bytes changed, with no adversary choosing them. Eight bytes per step, so
// that hashing costs little next to reading the file.
class ContentHash
{
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    void mixWord(std::uint64_t word);

    std::uint64_t m_state = 0x9E3779B97F4A7C15u;
    std::uint64_t m_length = 0;
    // Bytes of an unfinished word carried into the next piece.
    unsigned char m_carry[8] = {};
    unsigned m_carried = 0;
};

} // namespace quillary
