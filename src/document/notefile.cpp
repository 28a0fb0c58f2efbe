// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notefile.h"

#include <cstring>
#include <iterator>

namespace quillary {

namespace {

constexpr char kCtrlZ = '\x1A';

// A CR is never part of a line: before the LF it belongs to the line end,
// anywhere else it is dropped. Either way every CR of the raw line goes.
std::string withoutCarriageReturns(std::string_view raw)
{
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    const void *cr = std::memchr(raw.data(), '\r', raw.size());
    if (cr == nullptr)
        return std::string(raw);
    std::string line;
    line.reserve(raw.size());
    for (char c : raw) {
        if (c != '\r')
            line.push_back(c);
    }
    return line;
}

} // namespace

bool NoteParser::feed(std::string_view piece)
{
    if (m_ended)
        return false;
    const char *p = piece.data();
    const char *const end = p + piece.size();
    while (p < end) {
        if (m_atLineStart) {
            // CRs are dropped, so a Ctrl-Z after them still stands where the
            // line begins. Otherwise a line read could start with Ctrl-Z and
            // would not survive being written and read again.
            while (p < end && *p == '\r') {
                ++p;
                m_lineBegun = true;
            }
            if (p == end)
                break;
            if (*p == kCtrlZ) {
                m_ended = true;
                return false;
            }
            m_atLineStart = false;
            m_lineBegun = true;
        }
        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        if (lf == nullptr) {
            m_partial.append(p, end);
            break;
        }
        if (m_partial.empty()) {
            takeLine(std::string_view(p, std::size_t(lf - p)));
        } else {
            m_partial.append(p, lf);
            takeLine(m_partial);
            m_partial.clear();
        }
        p = lf + 1;
        m_atLineStart = true;
        m_lineBegun = false;
    }
    return true;
}

SectionList NoteParser::finish()
{
    // The last line needs no line end; one that has begun counts even when
    // it held nothing but dropped CRs.
    if (!m_ended && m_lineBegun)
        takeLine(m_partial);
    if (m_inSection)
        closeSection();
    SectionList note = std::move(m_sections);
    *this = NoteParser();
    return note;
}

void NoteParser::takeLine(std::string_view raw)
{
    std::string line = withoutCarriageReturns(raw);
    if (!m_inSection) {
        // Whatever stands where a name is expected is the name, even the
        // separator or an empty line.
        m_sections.push_back(TSection{std::move(line), {}});
        m_inSection = true;
    } else if (line == kSectionSeparator) {
        closeSection();
    } else {
        m_lines.push_back(std::move(line));
    }
}

void NoteParser::closeSection()
{
    m_sections.back().Lines.assign(std::make_move_iterator(m_lines.begin()),
                                   std::make_move_iterator(m_lines.end()));
    m_lines.clear();
    m_inSection = false;
}

SectionList readNote(std::string_view bytes)
{
    NoteParser parser;
    parser.feed(bytes);
    return parser.finish();
}

std::size_t noteFileSize(const SectionList &note)
{
    std::size_t size = 0;
    for (const TSection &section : note) {
        size += section.Name.size() + 2 + kSectionSeparator.size() + 2;
        for (const std::string &line : section.Lines)
            size += line.size() + 2;
    }
    return size;
}

std::string writeNote(const SectionList &note)
{
    std::string bytes;
    bytes.reserve(noteFileSize(note));
    for (const TSection &section : note) {
        bytes.append(section.Name).append("\r\n");
        for (const std::string &line : section.Lines)
            bytes.append(line).append("\r\n");
        bytes.append(kSectionSeparator).append("\r\n");
    }
    return bytes;
}

void writeNoteInPieces(const SectionList &note, const std::function<void(std::string_view)> &sink,
                       std::size_t pieceSize)
{
    std::string buffer;
    buffer.reserve(pieceSize + 2);
    const auto flush = [&] {
        if (!buffer.empty())
            sink(buffer);
        buffer.clear();
    };
    const auto line = [&](std::string_view text) {
        if (!text.empty() && text.size() >= pieceSize) {
            // Not worth copying: hand a long line over as it is.
            flush();
            sink(text);
        } else {
            buffer.append(text);
        }
        buffer.append("\r\n");
        if (buffer.size() >= pieceSize)
            flush();
    };
    for (const TSection &section : note) {
        line(section.Name);
        for (const std::string &text : section.Lines)
            line(text);
        line(kSectionSeparator);
    }
    flush();
}

} // namespace quillary
