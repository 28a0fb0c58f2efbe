// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notesearch.h"

#include "document/casefold.h"
#include "fileio/utf8.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillary {

namespace {

// A byte that is not valid UTF-8 stands for itself, past every code point.
constexpr char32_t kRawByte = 0x110000;

constexpr bool isContinuationByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Folds ASCII letters only; foldedCharacterAt sends longer characters through foldCase.
constexpr unsigned char foldAscii(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

// Any byte from 0x80 up counts as part of a word, so the neighbours of a match can be tested
// without decoding them.
constexpr bool isWordByte(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

// Unsigned, because plain char may be signed: bytes from 0x80 up would then compare as negative
// and could not index the 256-entry tables.
const unsigned char *bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

// Whether a character begins at `at` (or the text ends there) as the editor
// splits the bytes: a continuation byte is inside a character only when a
// valid sequence that began before it reaches over it.
bool isCharacterStart(std::string_view text, std::size_t at)
{
    const unsigned char *t = bytesOf(text);
    if (at == 0 || at >= text.size() || !isContinuationByte(t[at]))
        return true;
    // A UTF-8 sequence has at most four bytes, so one that covers this byte began at most three
    // bytes earlier. The nearest byte that is no continuation decides: in C3 A9, offset 1 looks
    // back to C3, whose sequence of 2 bytes is longer than the 1 stepped back, so no character
    // starts there. An invalid sequence has length 0 and reaches over nothing.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (isContinuationByte(t[at - back]))
            continue;
        char32_t codePoint;
        return validUtf8Sequence(t + at - back, t + text.size(), codePoint) <= static_cast<int>(back);
    }
    // Only continuation bytes lie within reach, so no sequence covers this one and it is a
    // character of its own.
    return true;
}

// The character at `t` as the editor splits the bytes, folded, and in
// `length` its length in bytes.
char32_t foldedCharacterAt(const unsigned char *t, const unsigned char *end, std::size_t &length)
{
    // Holds for ASCII and for an invalid byte. The caller must make sure that a byte is left, as
    // the first one is read unchecked.
    length = 1;
    if (*t < 0x80)
        return foldAscii(*t);
    char32_t codePoint;
    // An invalid byte such as 0xFF becomes 0x1100FF, which no code point can equal, so it matches
    // only the same raw byte.
    const int size = validUtf8Sequence(t, end, codePoint);
    if (size == 0)
        return kRawByte + *t;
    length = static_cast<std::size_t>(size);
    return foldCase(codePoint);
}

// The branches write the lead byte and any middle ones; the last continuation byte is shared by
// all longer forms and added at the end. U+00E9 gives C3 A9.
std::string utf8Of(char32_t codePoint)
{
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    }
    if (codePoint >= 0x80)
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    return out;
}

// The bytes that stand in the text for a folded character of the needle:
// each of its cases, the folded one first.
std::vector<std::string> formsOf(char32_t unit)
{
    // Undoes what foldedCharacterAt did to an invalid byte, which has no other case.
    if (unit >= kRawByte)
        return {std::string(1, static_cast<char>(unit - kRawByte))};
    std::vector<std::string> forms;
    for (char32_t codePoint : caseVariantsOf(unit))
        forms.push_back(utf8Of(codePoint));
    return forms;
}

void addUnique(std::vector<unsigned char> &bytes, unsigned char b)
{
    if (std::find(bytes.begin(), bytes.end(), b) == bytes.end())
        bytes.push_back(b);
}

} // namespace

// Prepares the tables for the search methods from one list: for each character of the needle, the
// byte strings it may have in the text. The total lengths of these decide between a window of
// fixed size and a scan by first byte.
TextSearcher::TextSearcher(std::string_view needle, SearchOptions options)
    : m_options(options)
{
    // What each character of the needle may be in the text; when case
    // matters, each byte is its own.
    std::vector<std::vector<std::string>> forms;
    if (options.matchCase) {
        m_needle = needle;
        for (char b : needle)
            forms.push_back({std::string(1, b)});
    } else {
        const unsigned char *p = bytesOf(needle);
        const unsigned char *const end = p + needle.size();
        for (std::size_t length = 0; p < end; p += length) {
            m_units.push_back(foldedCharacterAt(p, end, length));
            forms.push_back(formsOf(m_units.back()));
        }
    }
    for (const std::vector<std::string> &cases : forms) {
        const auto [shortest, longest] = std::minmax_element(
            cases.begin(), cases.end(), [](const std::string &a, const std::string &b) { return a.size() < b.size(); });
        // With case ignored, "k" also matches the Kelvin sign, which takes three bytes, so its
        // lengths are 1 and 3.
        m_minLength += shortest->size();
        m_maxLength += longest->size();
    }
    // The lengths stay 0, which is how isEmpty and find know an empty needle; the code below needs
    // a first character.
    if (forms.empty())
        return;

    bool anySecondByte = false;
    // The sums are equal only if each character's cases all have the same length, so every byte of
    // the needle has a fixed offset and cases[0] can give the size for all of them.
    if (m_minLength == m_maxLength) {
        const std::size_t n = m_minLength;
        // A byte found nowhere before the last position lets the window jump by its full length.
        m_shift.fill(n);
        m_secondOffset = n - 1;
        std::size_t at = 0;
        for (const std::vector<std::string> &cases : forms) {
            // Left to right, so that the shortest shift for a byte is the one kept.
            for (std::size_t k = 0; k < cases[0].size(); ++k) {
                for (const std::string &bytes : cases) {
                    const auto b = static_cast<unsigned char>(bytes[k]);
                    // For "abca" with case matching, a gets 3, b 2 and c 1. The final a only marks
                    // a possible end and keeps its shift of 3. No shift is 0, so the search moves
                    // on each time.
                    if (at + k + 1 < n)
                        m_shift[b] = n - 1 - (at + k);
                    else
                        m_mayEndMatch[b] = true;
                }
            }
            at += cases[0].size();
        }
        for (unsigned b = 0; b < 256; ++b)
            if (m_mayEndMatch[b])
                m_secondBytes.push_back(static_cast<unsigned char>(b));
    } else {
        // The second byte belongs to the first character or, after one of
        // a single byte, to the next.
        m_secondOffset = 1;
        // For "ks" with case ignored, a one-byte k is followed by the first byte of a form of s,
        // while the Kelvin sign brings its own second byte. A needle of one character with a
        // one-byte form says nothing about the byte after it.
        for (const std::string &bytes : forms[0]) {
            if (bytes.size() > 1)
                addUnique(m_secondBytes, static_cast<unsigned char>(bytes[1]));
            else if (forms.size() > 1)
                for (const std::string &next : forms[1])
                    addUnique(m_secondBytes, static_cast<unsigned char>(next[0]));
            else
                anySecondByte = true;
        }
    }
    for (const std::string &bytes : forms[0]) {
        m_mayBegin[static_cast<unsigned char>(bytes[0])] = true;
        addUnique(m_firstBytes, static_cast<unsigned char>(bytes[0]));
    }
    constexpr std::size_t aFew = 4;
    // Empty lists tell findByTwoBytes to go one by one. Dropping them when any second byte will do
    // also keeps its loads within the text: with lengths that differ, the lists then survive only
    // if a match has at least two bytes.
    if (anySecondByte || m_firstBytes.size() > aFew || m_secondBytes.size() > aFew) {
        m_firstBytes.clear();
        m_secondBytes.clear();
    }
}

// The length test comes before the subtraction, which would wrap around for a short text. The
// helpers rely on these checks: for them the last possible start exists and is not before `from`.
// Matches found are not empty, so callers can go on from the end of each.
std::optional<TextMatch> TextSearcher::find(std::string_view text, std::size_t from) const
{
    if (m_minLength == 0 || text.size() < m_minLength || from > text.size() - m_minLength)
        return std::nullopt;
    return findByTwoBytes(text, from);
}

std::optional<TextMatch> TextSearcher::findOneByOne(std::string_view text, std::size_t from) const
{
    return m_minLength == m_maxLength ? findByShifts(text, from) : findByFirstByte(text, from);
}

// Looks at the last byte of each window first. For "abca" in "xxabca", the window at 0 ends in b
// and moves by 2, and the one at 2 ends in a and matches.
std::optional<TextMatch> TextSearcher::findByShifts(std::string_view text, std::size_t from) const
{
    const unsigned char *t = bytesOf(text);
    const std::size_t last = m_minLength - 1;
    const std::size_t stop = text.size() - m_minLength;
    for (std::size_t at = from; at <= stop;) {
        const unsigned char b = t[at + last];
        if (m_mayEndMatch[b])
            if (const std::size_t length = matchAt(text, at))
                return TextMatch{at, length};
        // Also right after matchAt refused the window, as the shift depends only on its last byte.
        at += m_shift[b];
    }
    return std::nullopt;
}

// Used when matches differ in length, so there is no fixed last byte to shift by. Windows are
// bounded by the shortest length; matchAt checks for itself that a longer form still fits.
std::optional<TextMatch> TextSearcher::findByFirstByte(std::string_view text, std::size_t from) const
{
    const unsigned char *t = bytesOf(text);
    const std::size_t stop = text.size() - m_minLength;
    for (std::size_t at = from; at <= stop; ++at) {
        if (m_mayBegin[t[at]])
            if (const std::size_t length = matchAt(text, at))
                return TextMatch{at, length};
    }
    return std::nullopt;
}

#if defined(__SSE2__)

namespace {

// Gives 0xFF in each position whose byte equals one of the wanted ones and 0 elsewhere.
__m128i equalsAny(__m128i bytes, const std::vector<unsigned char> &wanted)
{
    __m128i equal = _mm_setzero_si128();
    for (unsigned char b : wanted)
        equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(b))));
    return equal;
}

} // namespace

// Sixteen windows at a time: only those whose first and second bytes may
// belong to a match are compared in full.
std::optional<TextMatch> TextSearcher::findByTwoBytes(std::string_view text, std::size_t from) const
{
    constexpr std::size_t block = 16;
    const std::size_t stop = text.size() - m_minLength;
    // With fewer than sixteen windows left, the last block below would begin before `from`, or
    // even before the text.
    if (m_firstBytes.empty() || stop - from + 1 < block)
        return findOneByOne(text, from);
    const unsigned char *t = bytesOf(text);
    const auto candidates = [&](std::size_t at) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at + m_secondOffset));
        // Bit i of the mask stands for the window that begins at `at` + i.
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(equalsAny(first, m_firstBytes), equalsAny(second, m_secondBytes))));
    };
    for (std::size_t at = from;; at += block) {
        unsigned mask;
        std::size_t base = at;
        if (at + block - 1 <= stop) {
            mask = candidates(at);
        } else {
            // The last windows, in a block that overlaps the one before.
            base = stop + 1 - block;
            // The shift drops the windows already tried. With 19 as the last start and 16 reached,
            // the block begins at 4 and the lowest 12 bits go, leaving 16 to 19.
            mask = candidates(base) & (~0u << (at - base));
        }
        // The lowest set bit is taken first and then cleared, so the earliest match is the one
        // returned.
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t candidate = base + static_cast<std::size_t>(__builtin_ctz(mask));
            if (const std::size_t length = matchAt(text, candidate))
                return TextMatch{candidate, length};
        }
        if (base + block > stop)
            return std::nullopt;
    }
}

#else

std::optional<TextMatch> TextSearcher::findByTwoBytes(std::string_view text, std::size_t from) const
{
    return findOneByOne(text, from);
}

#endif

// The length of the match that begins at `at`, 0 when none does.
std::size_t TextSearcher::matchAt(std::string_view text, std::size_t at) const
{
    const unsigned char *t = bytesOf(text);
    const unsigned char *const end = t + text.size();
    if (!isCharacterStart(text, at))
        return 0;
    std::size_t i = at;
    if (m_options.matchCase) {
        const std::size_t n = m_needle.size();
        // The size test keeps memcmp inside the text. The end is checked too, because a needle
        // ending in a lone C3 must not match the first half of a two-byte character.
        if (text.size() - at < n || std::memcmp(t + at, m_needle.data(), n) != 0 || !isCharacterStart(text, at + n))
            return 0;
        i += n;
    } else {
        // Character by character, so that no character of the text runs
        // over either end of the match.
        for (char32_t unit : m_units) {
            std::size_t length;
            if (i == text.size() || foldedCharacterAt(t + i, end, length) != unit)
                return 0;
            i += length;
        }
    }
    // Either end of the text counts as a word boundary. "cat" is found in "cat's" but not in
    // "cat_1".
    if (m_options.wholeWords) {
        if (at > 0 && isWordByte(t[at - 1]))
            return 0;
        if (i < text.size() && isWordByte(t[i]))
            return 0;
    }
    // The length in the text, which may differ from the needle's; it is above 0, so 0 is free to
    // mean no match.
    return i - at;
}

bool operator==(const NotePlace &a, const NotePlace &b)
{
    return a.section == b.section && a.line == b.line && a.offset == b.offset;
}

bool operator<(const NotePlace &a, const NotePlace &b)
{
    // The editor's text of no section comes after every section.
    const auto key = [](const NotePlace &p) {
        return std::make_tuple(p.section < 0 ? INT_MAX : p.section, p.line, p.offset);
    };
    return key(a) < key(b);
}

// Scans in the order that operator< gives places, so the hits come out sorted as stepToHit needs
// them. Hits in editor text of no section are listed but counted in no section.
NoteSearchResult searchNote(const SectionList &sections, const EditorText &editor, const TextSearcher &searcher)
{
    NoteSearchResult result;
    result.countPerSection.assign(sections.size(), 0);
    if (searcher.isEmpty())
        return result;
    const auto scan = [&](std::string_view text, int section, int line, HitSource source) {
        for (auto match = searcher.find(text); match; match = searcher.find(text, match->offset + match->length)) {
            result.hits.push_back({{section, line, match->offset}, source, match->length});
            if (section >= 0)
                ++result.countPerSection[static_cast<std::size_t>(section)];
        }
    };
    const auto scanEditor = [&](int section) {
        for (std::size_t i = 0; i < editor.paragraphs.size(); ++i)
            scan(editor.paragraphs[i], section, static_cast<int>(i), HitSource::Editor);
    };
    // An editor section past the end is treated like -1, so its paragraphs are still searched,
    // after all the sections.
    const bool editorHasSection = editor.section >= 0 && static_cast<std::size_t>(editor.section) < sections.size();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const TSection &section = sections[s];
        const int index = static_cast<int>(s);
        scan(section.Name, index, -1, HitSource::Name);
        // The stored lines are skipped here, or text the editor holds would be found twice or in
        // an outdated state. The name is searched either way.
        if (editorHasSection && index == editor.section) {
            scanEditor(index);
            continue;
        }
        for (std::size_t i = 0; i < section.Lines.size(); ++i)
            scan(section.Lines[i], index, static_cast<int>(i), HitSource::Line);
    }
    if (!editorHasSection)
        scanEditor(-1);
    return result;
}

// Needs hits sorted by place, as it uses binary search. `from` need not be a hit itself.
std::optional<std::size_t> stepToHit(const std::vector<SearchHit> &hits, const std::optional<NotePlace> &from,
                                     Direction direction, bool inclusive)
{
    if (hits.empty())
        return std::nullopt;
    const bool forward = direction == Direction::Forward;
    if (!from)
        return forward ? 0 : hits.size() - 1;
    const auto before = [](const SearchHit &hit, const NotePlace &place) { return hit.place < place; };
    // Two comparers, because lower_bound passes the element first and upper_bound the value first.
    const auto after = [](const NotePlace &place, const SearchHit &hit) { return place < hit.place; };
    if (forward) {
        // With hits at offsets 2 and 8 of one line and `from` at 8, inclusive gives index 1;
        // otherwise nothing lies after it and the step wraps to 0.
        const auto it = inclusive ? std::lower_bound(hits.begin(), hits.end(), *from, before)
                                  : std::upper_bound(hits.begin(), hits.end(), *from, after);
        return it == hits.end() ? 0 : static_cast<std::size_t>(it - hits.begin());
    }
    // Finds the first hit not before `from` and steps back one, so a hit at `from` is passed over
    // whatever `inclusive` says. From 2 in that example it wraps to index 1.
    const auto it = std::lower_bound(hits.begin(), hits.end(), *from, before);
    return it == hits.begin() ? hits.size() - 1 : static_cast<std::size_t>(it - hits.begin()) - 1;
}

} // namespace quillary
