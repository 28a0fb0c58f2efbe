// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/textcounts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// Lines as bytes, packed a megabyte at a time: what the editor keeps of a big
// section outside the part it shows. Eight bytes per line besides the bytes
// themselves, and memory is given back as lines are taken off the top.
//
// A line may also carry where it breaks into displayed lines (offsets into
// its bytes), remembered for whoever laid it out; four bytes more per line,
// and four per break when it has more than one. They go wherever the line
// goes, until forgotten.
class LineStack
{
public:
    void push(std::string_view line);
    // Takes the top line off; the stack must not be empty.
    std::string pop();
    // Moves the top line onto `other` without a copy of its own, with its breaks.
    void moveTopTo(LineStack &other);
    void clear();
    // Gives each line to `rewrite`, which returns true when `rewritten` now
    // holds its new bytes. A changed line forgets its breaks; the others
    // keep them. Rewrites chunk by chunk, in a buffer each chunk hands on
    // to the next, so a big stack takes no second copy of itself. True
    // when any line changed.
    using LineRewrite = std::function<bool(std::string_view line, std::string &rewritten)>;
    bool rewrite(const LineRewrite &rewrite);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Line `index`, counted from the bottom (the first pushed).
    std::string_view at(std::size_t index) const;
    // Line `index`, counted from the top (the last pushed).
    std::string_view fromTop(std::size_t index) const { return at(m_size - 1 - index); }
    // The memory it takes, its bytes and its records of each line with their spare room.
    std::size_t heldBytes() const;

    // Keeps the words and characters of its lines from now on, counting those
    // it holds now, or stops; a line pushed or taken off is counted alone.
    void setCounting(bool counting);
    // Of all its lines while counting.
    const TextCounts &counts() const { return m_counts; }

    bool knowsBreaks(std::size_t index) const;
    // The breaks remembered for line `index`, or false when none are.
    bool breaksAt(std::size_t index, std::vector<std::uint32_t> &breaks) const;
    // Remembering is no change to the lines: a stack read as const may learn them.
    void rememberBreaks(std::size_t index, const std::vector<std::uint32_t> &breaks) const;
    void forgetBreaks() const;

private:
    struct Chunk {
        std::string bytes;
        std::vector<std::size_t> ends; // where each line ends in `bytes`
        std::size_t firstLine = 0;
        // For each line: kUnknown; 0 for no break; a single break above 0
        // and below kInPool as itself; else kInPool plus where its count
        // and its breaks stand in `pool`.
        mutable std::vector<std::uint32_t> breaks;
        mutable std::vector<std::uint32_t> pool;
        mutable std::size_t pooled = 0; // of `pool`, what lines still point at
    };
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
    static constexpr std::uint32_t kInPool = 0x80000000u;

    void pushWithBreaks(std::string_view line, const std::vector<std::uint32_t> *breaks);
    void dropTop();
    // Line `inChunk` of `chunk` no longer points into its pool.
    static void forgetBreaksOf(const Chunk &chunk, std::size_t inChunk);
    // Drops what no line points at any more from `chunk`'s pool.
    static void compactPool(const Chunk &chunk);
    const Chunk &chunkOf(std::size_t index) const;

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
    bool m_counting = false;
    TextCounts m_counts;
};

} // namespace quillary
