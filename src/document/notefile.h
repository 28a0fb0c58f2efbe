// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// The line that ends every section in a note file.
inline constexpr std::string_view kSectionSeparator = "% ====";

// Builds a note from the bytes of a note file handed over in pieces of any
// size, so a large file never has to be held whole in memory.
class NoteParser {
public:
    // Returns false once a Ctrl-Z at the start of a line (dropped CRs do
    // not count) has ended the input; that byte and every later byte are
    // ignored.
    bool feed(std::string_view piece);

    // The note read so far; the parser is ready for a new file afterwards.
    SectionList finish();

private:
    void takeLine(std::string_view raw);
    void closeSection();

    SectionList m_sections;
    // Lines of the open section. Collected here and copied into the section
    // at its end so each section's list is sized exactly once.
    std::vector<std::string> m_lines;
    std::string m_partial; // raw bytes of a line split across pieces
    bool m_inSection = false;
    bool m_atLineStart = true; // no byte of the line but CRs seen yet
    bool m_lineBegun = false;  // some byte of the line seen, CRs included
    bool m_ended = false;
};

// The note held in the bytes of a note file. Every input is some note.
SectionList readNote(std::string_view bytes);

// How many bytes the note file for `note` has.
std::size_t noteFileSize(const SectionList &note);

// The bytes of the note file for `note`: each section's name, its lines and
// the separator, every line ended by CR LF. No section gives no bytes.
std::string writeNote(const SectionList &note);

// The same bytes as writeNote, handed to `sink` in pieces of about
// `pieceSize` bytes (a longer line is handed over whole).
void writeNoteInPieces(const SectionList &note, const std::function<void(std::string_view)> &sink,
                       std::size_t pieceSize = std::size_t(1) << 20);

} // namespace quillary
