// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linespatch.h"

#include <algorithm>
#include <iterator>

namespace quillary {

namespace {

// Stores one run of lines as its difference from another and rebuilds it from that other run. Both
// runs are treated as one stream of bytes without line breaks, so text that only wraps differently
// differs in its line lengths alone. makePatch measures the shared start and end and keeps the
// bytes between; applyPatch puts the three parts together again, cuts them at the stored lengths
// and collects the opposite patch in the same pass.
std::size_t joinedSize(LineIterator begin, LineIterator end)
{
    std::size_t size = 0;
    for (; begin != end; ++begin)
        size += begin->size();
    return size;
}

// How many bytes two runs of lines, each read joined, share from where they
// start, at most `limit`; `bytesOf` gives a line's bytes in reading order.
template<typename Lines, typename Bytes>
std::size_t sharedBytes(Lines a, Lines aEnd, Lines b, Lines bEnd, Bytes bytesOf, std::size_t limit)
{
    std::size_t shared = 0;
    std::size_t inA = 0;
    std::size_t inB = 0;
    while (shared < limit) {
        // A loop, not a single test, so that empty lines are passed over too: "a", "", "b" reads
        // the same as "ab".
        while (a != aEnd && inA == a->size()) {
            ++a;
            inA = 0;
        }
        while (b != bEnd && inB == b->size()) {
            ++b;
            inB = 0;
        }
        if (a == aEnd || b == bEnd)
            break;
        // At least 1 here, since both lines have bytes left and the limit is not reached; each
        // round therefore moves on or stops.
        const std::size_t n = std::min({a->size() - inA, b->size() - inB, limit - shared});
        const auto from = std::next(bytesOf(*a), std::ptrdiff_t(inA));
        const auto same = std::size_t(std::distance(from, std::mismatch(from, std::next(from, std::ptrdiff_t(n)),
                                                                       std::next(bytesOf(*b), std::ptrdiff_t(inB)))
                                                               .first));
        shared += same;
        inA += same;
        inB += same;
        if (same < n)
            break;
    }
    return shared;
}

// Lines read as their bytes joined, from the first on.
class JoinedReader
{
public:
    explicit JoinedReader(LineIterator line)
        : m_line(line)
    {
    }
    // Appends the next `n` bytes, which must be there, to `out`.
    void read(std::size_t n, std::string &out) { pass(n, &out); }
    void skip(std::size_t n) { pass(n, nullptr); }

private:
    // Steps to the next line only while bytes are still wanted, so a pass of 0 bytes never touches
    // m_line, even when it is the end of the run.
    void pass(std::size_t n, std::string *out)
    {
        while (n > 0) {
            while (m_at == m_line->size()) {
                ++m_line;
                m_at = 0;
            }
            const std::size_t taken = std::min(n, m_line->size() - m_at);
            if (out)
                out->append(*m_line, m_at, taken);
            m_at += taken;
            n -= taken;
        }
    }

    LineIterator m_line;
    std::size_t m_at = 0;
};

// Seven bits a byte, lowest first, with the high bit set on each byte but the last: 300 is stored
// as 0xAC 0x02, and 0 still takes one byte.
void appendLength(std::size_t length, std::string &lengths)
{
    for (; length >= 0x80; length >>= 7)
        lengths.push_back(char(0x80 | (length & 0x7F)));
    lengths.push_back(char(length));
}

// Undoes appendLength and leaves `at` on the next length. It stops only at a byte below 0x80, so
// `at` must stand at the start of a stored length.
std::size_t readLength(const std::string &lengths, std::size_t &at)
{
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(lengths[at++]);
        length |= std::size_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return length;
    }
}

} // namespace

LinesPatch makePatch(LineIterator keptBegin, LineIterator keptEnd, LineIterator otherBegin, LineIterator otherEnd)
{
    const std::size_t keptSize = joinedSize(keptBegin, keptEnd);
    // Caps start and end together. With "aa" kept against "aaa" the start takes 2 and leaves 0 for
    // the end; counting 2 again there would make the size of the middle wrap below zero.
    const std::size_t shorter = std::min(keptSize, joinedSize(otherBegin, otherEnd));
    const auto forwards = [](const std::string &line) { return line.begin(); };
    const auto backwards = [](const std::string &line) { return line.rbegin(); };
    LinesPatch patch;
    // Kept "ab", "cd" against "abX", "d" compares "abcd" with "abXd": prefix 2, suffix 1, middle
    // "c", lengths 2 and 2.
    patch.prefix = sharedBytes(keptBegin, keptEnd, otherBegin, otherEnd, forwards, shorter);
    // The shared end never reaches into the shared start.
    patch.suffix = sharedBytes(std::make_reverse_iterator(keptEnd), std::make_reverse_iterator(keptBegin),
                               std::make_reverse_iterator(otherEnd), std::make_reverse_iterator(otherBegin),
                               backwards, shorter - patch.prefix);
    JoinedReader kept(keptBegin);
    kept.skip(patch.prefix);
    patch.middle.reserve(keptSize - patch.prefix - patch.suffix);
    kept.read(keptSize - patch.prefix - patch.suffix, patch.middle);
    for (LineIterator line = keptBegin; line != keptEnd; ++line)
        appendLength(line->size(), patch.lengths);
    patch.lengths.shrink_to_fit();
    patch.count = std::size_t(keptEnd - keptBegin);
    return patch;
}

std::vector<std::string> applyPatch(const LinesPatch &patch, LineIterator otherBegin, LineIterator otherEnd,
                                    LinesPatch &reverse)
{
    // The shared start and end are the same seen from either side; just the middle, the lengths
    // and the count differ. This overwrites `reverse` before the patch is used up, so the two must
    // be separate objects.
    reverse = LinesPatch{patch.prefix, patch.suffix, {}, {}, std::size_t(otherEnd - otherBegin)};
    // Holds only for the lines the patch was made against; with fewer bytes the subtraction would
    // wrap.
    const std::size_t otherMiddle = joinedSize(otherBegin, otherEnd) - patch.prefix - patch.suffix;
    for (LineIterator line = otherBegin; line != otherEnd; ++line)
        appendLength(line->size(), reverse.lengths);
    reverse.lengths.shrink_to_fit();

    // The kept text is the other's start, the middle, the other's end.
    JoinedReader other(otherBegin);
    std::size_t startLeft = patch.prefix;
    std::size_t middleAt = 0;
    bool pastOtherMiddle = false;
    // Hands out the next n bytes of the kept text; one line may draw on all three parts.
    const auto take = [&](std::size_t n, std::string &out) {
        while (n > 0) {
            if (startLeft > 0) {
                const std::size_t taken = std::min(n, startLeft);
                other.read(taken, out);
                startLeft -= taken;
                n -= taken;
                continue;
            }
            // The reader goes forwards only, so the other's middle is moved into `reverse` here,
            // which leaves the reader at the shared end.
            if (!pastOtherMiddle) {
                other.read(otherMiddle, reverse.middle);
                pastOtherMiddle = true;
            }
            const std::size_t taken = std::min(n, patch.middle.size() - middleAt);
            out.append(patch.middle, middleAt, taken);
            middleAt += taken;
            n -= taken;
            // The stored middle is used up, so what the line still lacks comes from the shared
            // end.
            if (taken == 0) {
                other.read(n, out);
                n = 0;
            }
        }
    };
    std::vector<std::string> kept;
    kept.reserve(patch.count);
    std::size_t at = 0;
    for (std::size_t i = 0; i < patch.count; ++i) {
        std::string line;
        const std::size_t length = readLength(patch.lengths, at);
        line.reserve(length);
        take(length, line);
        kept.push_back(std::move(line));
    }
    // When no kept byte follows the shared start, `take` never gets to the other's middle. Kept
    // "ab" against "abc" still needs "c" in `reverse`.
    if (!pastOtherMiddle)
        other.read(otherMiddle, reverse.middle);
    return kept;
}

} // namespace quillary
