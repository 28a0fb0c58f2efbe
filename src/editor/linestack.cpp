// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linestack.h"

#include <algorithm>

namespace quillary {

namespace {
// Keeps lines back to back in chunks of at least a megabyte of room, with records beside the bytes
// of where each line ends and where it breaks for display. Pushing and taking off touch the last
// chunk only, while reading by index searches the chunks by their first line number. Display
// breaks can be learnt or forgotten through const methods; longer lists of them sit in a pool per
// chunk, which may hold gaps until it is compacted.
constexpr std::size_t chunkBytes = std::size_t(1) << 20;
}

void LineStack::push(std::string_view line)
{
    pushWithBreaks(line, nullptr);
}

void LineStack::pushWithBreaks(std::string_view line, const std::vector<std::uint32_t> *breaks)
{
    // A line is never split over two chunks: one that does not fit the room left starts a new
    // chunk, and a line of 3 MiB gets a chunk reserved at its own size.
    if (m_chunks.empty() || m_chunks.back().bytes.size() + line.size() > m_chunks.back().bytes.capacity()) {
        // A full chunk keeps no room to grow its records into: a big text
        // would keep half as much again as it needs.
        if (!m_chunks.empty()) {
            m_chunks.back().ends.shrink_to_fit();
            m_chunks.back().breaks.shrink_to_fit();
        }
        Chunk chunk;
        chunk.bytes.reserve(std::max(chunkBytes, line.size()));
        chunk.firstLine = m_size;
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &top = m_chunks.back();
    top.bytes.append(line);
    top.ends.push_back(top.bytes.size());
    top.breaks.push_back(kUnknown);
    ++m_size;
    if (m_counting)
        m_counts += countLine(line);
    // Comes after the line's records and m_size are in place, because rememberBreaks() finds the
    // line by its index.
    if (breaks)
        rememberBreaks(m_size - 1, *breaks);
}

std::string LineStack::pop()
{
    std::string line(fromTop(0));
    dropTop();
    return line;
}

void LineStack::moveTopTo(LineStack &other)
{
    // The breaks are copied out and the bytes pushed before dropTop(), which cuts away what
    // fromTop(0) points at.
    std::vector<std::uint32_t> breaks;
    const bool known = breaksAt(m_size - 1, breaks);
    other.pushWithBreaks(fromTop(0), known ? &breaks : nullptr);
    dropTop();
}

void LineStack::dropTop()
{
    // Must run while the line's bytes are still there to be counted.
    if (m_counting)
        m_counts -= countLine(fromTop(0));
    Chunk &top = m_chunks.back();
    const std::uint32_t entry = top.breaks.back();
    if (entry != kUnknown && entry >= kInPool) {
        // One word for the count plus the breaks themselves: a count of 3 at pool offset 5 takes
        // words 5 to 8, so in a pool of 9 words the pool shrinks to 5.
        const std::size_t words = 1 + top.pool[entry - kInPool];
        top.pooled -= words;
        // Breaks kept last in the pool go with their line at once.
        if (entry - kInPool + words == top.pool.size())
            top.pool.resize(entry - kInPool);
    }
    top.breaks.pop_back();
    top.ends.pop_back();
    top.bytes.resize(top.ends.empty() ? 0 : top.ends.back());
    // No empty chunk stays behind, so the last chunk always holds the top line and its memory is
    // given back.
    if (top.ends.empty())
        m_chunks.pop_back();
    --m_size;
}

bool LineStack::rewrite(const LineRewrite &rewrite)
{
    bool changed = false;
    std::string rewritten;
    std::string buffer;
    for (Chunk &chunk : m_chunks) {
        bool chunkChanged = false;
        std::size_t start = 0;
        for (std::size_t i = 0; i < chunk.ends.size(); ++i) {
            const std::string_view line = std::string_view(chunk.bytes).substr(start, chunk.ends[i] - start);
            // Read before ends[i] is overwritten below, so `start` follows the old bytes while the
            // new ends follow `buffer`. With "ab", "cd", "ef" and "cd" becoming "xyz", the ends 2,
            // 4, 6 become 2, 5, 7.
            start = chunk.ends[i];
            const bool lineChanged = rewrite(line, rewritten);
            if (lineChanged && !chunkChanged) {
                // A giant line's bytes are not handed on to a small chunk.
                if (buffer.capacity() > 2 * std::max(chunkBytes, chunk.bytes.size()))
                    std::string().swap(buffer);
                // The lines before this one stay as they are.
                buffer.assign(chunk.bytes, 0, start - line.size());
                chunkChanged = true;
            }
            if (!chunkChanged)
                continue;
            buffer.append(lineChanged ? std::string_view(rewritten) : line);
            chunk.ends[i] = buffer.size();
            if (!lineChanged)
                continue;
            if (m_counting) {
                // `line` still views the old bytes, which stay in the chunk until the swap after
                // the loop.
                m_counts -= countLine(line);
                m_counts += countLine(rewritten);
            }
            forgetBreaksOf(chunk, i);
        }
        if (chunkChanged) {
            // The old bytes become the buffer of the next chunk that changes.
            std::swap(chunk.bytes, buffer);
            changed = true;
        }
    }
    return changed;
}

void LineStack::clear()
{
    m_chunks.clear();
    m_size = 0;
    // Counting itself stays on or off as it was, so later pushes count up from zero.
    m_counts = {};
}

void LineStack::setCounting(bool counting)
{
    if (counting == m_counting)
        return;
    m_counting = counting;
    m_counts = {};
    if (counting) {
        for (std::size_t i = 0; i < m_size; ++i)
            m_counts += countLine(at(i));
    }
}

const LineStack::Chunk &LineStack::chunkOf(std::size_t index) const
{
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                        [](std::size_t line, const Chunk &chunk) { return line < chunk.firstLine; });
    return *(after - 1);
}

std::string_view LineStack::at(std::size_t index) const
{
    const Chunk &chunk = chunkOf(index);
    const std::size_t inChunk = index - chunk.firstLine;
    const std::size_t start = inChunk == 0 ? 0 : chunk.ends[inChunk - 1];
    // The view points into the chunk's own bytes, so it must not be kept across a change to the
    // stack.
    return std::string_view(chunk.bytes).substr(start, chunk.ends[inChunk] - start);
}

std::size_t LineStack::heldBytes() const
{
    std::size_t held = m_chunks.capacity() * sizeof(Chunk);
    for (const Chunk &chunk : m_chunks) {
        held += chunk.bytes.capacity() + chunk.ends.capacity() * sizeof(std::size_t)
            + (chunk.breaks.capacity() + chunk.pool.capacity()) * sizeof(std::uint32_t);
    }
    return held;
}

bool LineStack::knowsBreaks(std::size_t index) const
{
    const Chunk &chunk = chunkOf(index);
    return chunk.breaks[index - chunk.firstLine] != kUnknown;
}

bool LineStack::breaksAt(std::size_t index, std::vector<std::uint32_t> &breaks) const
{
    const Chunk &chunk = chunkOf(index);
    const std::uint32_t entry = chunk.breaks[index - chunk.firstLine];
    breaks.clear();
    // Tested before the pool case, since kUnknown is also above kInPool.
    if (entry == kUnknown)
        return false;
    if (entry >= kInPool) {
        const auto count = chunk.pool.begin() + (entry - kInPool);
        breaks.assign(count + 1, count + 1 + *count);
    } else if (entry != 0) {
        breaks.push_back(entry);
    }
    return true;
}

void LineStack::rememberBreaks(std::size_t index, const std::vector<std::uint32_t> &breaks) const
{
    const Chunk &chunk = chunkOf(index);
    // Takes any old list off `pooled` first, and leaves the line unknown if the early return below
    // is taken.
    forgetBreaksOf(chunk, index - chunk.firstLine);
    std::uint32_t &entry = chunk.breaks[index - chunk.firstLine];
    if (breaks.empty()) {
        entry = 0;
    } else if (breaks.size() == 1 && breaks.front() != 0 && breaks.front() < kInPool) {
        entry = breaks.front();
    } else {
        // Lines taken off leave gaps: the pool never holds twice what is used.
        if (chunk.pool.size() > 2 * chunk.pooled + 1024)
            compactPool(chunk);
        // Keeps pool offsets below kInPool, so that adding kInPool neither wraps nor gives
        // kUnknown.
        if (chunk.pool.size() + 1 + breaks.size() >= kInPool)
            return; // a line of gigabytes stays unknown
        entry = kInPool + std::uint32_t(chunk.pool.size());
        chunk.pool.push_back(std::uint32_t(breaks.size()));
        chunk.pool.insert(chunk.pool.end(), breaks.begin(), breaks.end());
        chunk.pooled += 1 + breaks.size();
    }
}

void LineStack::forgetBreaksOf(const Chunk &chunk, std::size_t inChunk)
{
    std::uint32_t &entry = chunk.breaks[inChunk];
    // Only the tally drops here; the words stay in the pool as a gap.
    if (entry != kUnknown && entry >= kInPool)
        chunk.pooled -= 1 + chunk.pool[entry - kInPool];
    entry = kUnknown;
}

void LineStack::compactPool(const Chunk &chunk)
{
    std::vector<std::uint32_t> pool;
    pool.reserve(chunk.pooled);
    for (std::uint32_t &entry : chunk.breaks) {
        if (entry == kUnknown || entry < kInPool)
            continue;
        const auto count = chunk.pool.begin() + (entry - kInPool);
        entry = kInPool + std::uint32_t(pool.size());
        // Lists are copied in line order, so the topmost pooled list ends up last, where dropTop()
        // can trim it.
        pool.insert(pool.end(), count, count + 1 + *count);
    }
    chunk.pool = std::move(pool);
}

void LineStack::forgetBreaks() const
{
    for (const Chunk &chunk : m_chunks) {
        // Each line keeps its entry, as the entries must stay in step with `ends`.
        std::fill(chunk.breaks.begin(), chunk.breaks.end(), kUnknown);
        chunk.pool.clear();
        chunk.pool.shrink_to_fit();
        chunk.pooled = 0;
    }
}

} // namespace quillary
