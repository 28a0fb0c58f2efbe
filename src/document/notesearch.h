// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

struct SearchOptions {
    bool matchCase = false;
    // A match counts only where neither neighbour is a letter, a digit or an
    // underscore; every byte past ASCII counts as a letter.
    bool wholeWords = false;
};

// Where a needle matched in a line of bytes: the line's own bytes, whose
// length may differ from the needle's when case does not matter.
struct TextMatch {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// A needle, prepared once, looked for in many lines of note bytes. A match
// begins and ends between characters as the editor shows them: a byte that
// is not valid UTF-8 is a character of its own and matches only itself.
// Unless case matters, letters match every case that Unicode's simple case
// folding (document/casefold.h) gives them, in whatever length of bytes.
class TextSearcher
{
public:
    TextSearcher(std::string_view needle, SearchOptions options);

    // An empty needle matches nothing.
    bool isEmpty() const { return m_minLength == 0; }

    // The first match in `text` that begins at or after `from`.
    std::optional<TextMatch> find(std::string_view text, std::size_t from = 0) const;

private:
    std::size_t matchAt(std::string_view text, std::size_t at) const;
    std::optional<TextMatch> findByShifts(std::string_view text, std::size_t from) const;
    std::optional<TextMatch> findByFirstByte(std::string_view text, std::size_t from) const;
    std::optional<TextMatch> findByTwoBytes(std::string_view text, std::size_t from) const;
    std::optional<TextMatch> findOneByOne(std::string_view text, std::size_t from) const;

    SearchOptions m_options;
    std::string m_needle;         // when case matters
    std::vector<char32_t> m_units; // when it does not: the needle's characters, folded
    // How long in bytes a match can be; equal unless some letter of the
    // needle has cases of different lengths.
    std::size_t m_minLength = 0;
    std::size_t m_maxLength = 0;
    // Boyer-Moore-Horspool over the text's own bytes, for matches of one
    // length: how far the window moves when its last byte is the index, and
    // whether that byte can end a match, counting every byte that some case
    // of the needle's letters has.
    std::array<std::size_t, 256> m_shift{};
    std::array<bool, 256> m_mayEndMatch{};
    // Whether a match can begin with the byte.
    std::array<bool, 256> m_mayBegin{};
    // The bytes a match may begin with and may have `m_secondOffset` bytes
    // further on (its last byte when matches have one length, else its
    // second), for comparing sixteen windows at a time; empty when there are
    // more than a few.
    std::vector<unsigned char> m_firstBytes;
    std::vector<unsigned char> m_secondBytes;
    std::size_t m_secondOffset = 0;
};

// Where a match begins. Sections come in note order, each with its name
// (line -1) before its lines; the editor's text that stands for no section
// (section -1) comes after all of them.
struct NotePlace {
    int section = -1;
    int line = -1;
    std::size_t offset = 0;
};

bool operator==(const NotePlace &a, const NotePlace &b);
bool operator<(const NotePlace &a, const NotePlace &b);

enum class HitSource {
    Name,   // the section's name
    Line,   // one of the section's stored lines
    Editor, // a paragraph of the editor's text
};

struct SearchHit {
    NotePlace place;
    HitSource source = HitSource::Line;
    std::size_t length = 0;
};

// The editor's text as a search sees it: its paragraphs as bytes (not its
// wrapped lines), and the section whose lines they stand in for, -1 when
// they belong to none. The paragraphs are views: a big text is searched
// where the editor keeps it, never copied.
struct EditorText {
    int section = -1;
    std::vector<std::string_view> paragraphs;
};

struct NoteSearchResult {
    std::vector<SearchHit> hits; // in note order
    std::vector<std::size_t> countPerSection;
};

// Every match in the names and lines of `sections`, the editor's paragraphs
// taking the place of the lines of the section they stand for. Matches do
// not overlap: the search goes on after the end of each one.
NoteSearchResult searchNote(const SectionList &sections, const EditorText &editor, const TextSearcher &searcher);

enum class Direction { Forward, Backward };

// The hit that moving from `from` reaches: forward the first one after it
// (or at it, when `inclusive`), backward the last one before it, wrapping
// around past either end. Without `from`, the first or the last hit.
std::optional<std::size_t> stepToHit(const std::vector<SearchHit> &hits, const std::optional<NotePlace> &from,
                                     Direction direction, bool inclusive = false);

} // namespace quillary
