#include "editor/linestack.h"

#include <algorithm>

namespace quillary {

namespace {
constexpr std::size_t chunkBytes = std::size_t(1) << 20;
}

void LineStack::push(std::string_view line)
{
    if (m_chunks.empty() || m_chunks.back().bytes.size() + line.size() > m_chunks.back().bytes.capacity()) {
        Chunk chunk;
        chunk.bytes.reserve(std::max(chunkBytes, line.size()));
        chunk.firstLine = m_size;
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &top = m_chunks.back();
    top.bytes.append(line);
    top.ends.push_back(top.bytes.size());
    ++m_size;
}

std::string LineStack::pop()
{
    std::string line(fromTop(0));
    dropTop();
    return line;
}

void LineStack::moveTopTo(LineStack &other)
{
    other.push(fromTop(0));
    dropTop();
}

void LineStack::dropTop()
{
    Chunk &top = m_chunks.back();
    top.ends.pop_back();
    top.bytes.resize(top.ends.empty() ? 0 : top.ends.back());
    if (top.ends.empty())
        m_chunks.pop_back();
    --m_size;
}

void LineStack::clear()
{
    m_chunks.clear();
    m_size = 0;
}

std::string_view LineStack::at(std::size_t index) const
{
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), index,
                                        [](std::size_t line, const Chunk &chunk) { return line < chunk.firstLine; });
    const Chunk &chunk = *(after - 1);
    const std::size_t inChunk = index - chunk.firstLine;
    const std::size_t start = inChunk == 0 ? 0 : chunk.ends[inChunk - 1];
    return std::string_view(chunk.bytes).substr(start, chunk.ends[inChunk] - start);
}

} // namespace quillary
