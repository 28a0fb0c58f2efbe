#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// Lines as bytes, packed a megabyte at a time: what the editor keeps of a big
// section outside the part it shows. Eight bytes per line besides the bytes
// themselves, and memory is given back as lines are taken off the top.
class LineStack
{
public:
    void push(std::string_view line);
    // Takes the top line off; the stack must not be empty.
    std::string pop();
    // Moves the top line onto `other` without a copy of its own.
    void moveTopTo(LineStack &other);
    void clear();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Line `index`, counted from the bottom (the first pushed).
    std::string_view at(std::size_t index) const;
    // Line `index`, counted from the top (the last pushed).
    std::string_view fromTop(std::size_t index) const { return at(m_size - 1 - index); }

private:
    void dropTop();

    struct Chunk {
        std::string bytes;
        std::vector<std::size_t> ends; // where each line ends in `bytes`
        std::size_t firstLine = 0;
    };

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
};

} // namespace quillary
