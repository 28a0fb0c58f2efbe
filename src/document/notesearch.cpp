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

constexpr std::size_t npos = std::string_view::npos;

constexpr bool isContinuationByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

constexpr unsigned char foldAscii(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

constexpr bool isWordByte(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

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
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (isContinuationByte(t[at - back]))
            continue;
        char32_t codePoint;
        return validUtf8Sequence(t + at - back, t + text.size(), codePoint) <= static_cast<int>(back);
    }
    return true;
}

void appendTwoBytes(std::string &out, char32_t codePoint)
{
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
}

// The needle with every letter folded, character by character as the
// editor splits it; invalid bytes and longer sequences stay as they are.
std::string foldText(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    const unsigned char *t = bytesOf(text);
    const unsigned char *const end = t + text.size();
    while (t < end) {
        char32_t codePoint;
        const int length = validUtf8Sequence(t, end, codePoint);
        if (length == 2) {
            appendTwoBytes(folded, foldTwoByteLetter(codePoint));
        } else if (length == 0) {
            folded.push_back(static_cast<char>(*t));
        } else {
            for (int i = 0; i < length; ++i)
                folded.push_back(static_cast<char>(foldAscii(t[i])));
        }
        t += length == 0 ? 1 : length;
    }
    return folded;
}

} // namespace

namespace {

// The byte strings that fold to the needle's character `folded`, itself
// among them; all of the same length.
std::vector<std::string> casesOf(std::string_view folded, bool matchCase)
{
    const auto *p = bytesOf(folded);
    char32_t codePoint = 0;
    const int length = validUtf8Sequence(p, p + folded.size(), codePoint);
    std::vector<std::string> cases{std::string(folded)};
    if (matchCase)
        return cases;
    if (length == 1 && codePoint >= 'a' && codePoint <= 'z') {
        cases.push_back(std::string(1, static_cast<char>(codePoint - ('a' - 'A'))));
    } else if (length == 2) {
        for (char32_t c = 0x80; c < 0x800; ++c) {
            if (c != codePoint && foldTwoByteLetter(c) == codePoint) {
                std::string bytes;
                appendTwoBytes(bytes, c);
                cases.push_back(bytes);
            }
        }
    }
    return cases;
}

} // namespace

TextSearcher::TextSearcher(std::string_view needle, SearchOptions options)
    : m_needle(options.matchCase ? std::string(needle) : foldText(needle))
    , m_options(options)
{
    const std::size_t n = m_needle.size();
    m_shift.fill(n);
    const unsigned char *p = bytesOf(m_needle);
    for (std::size_t at = 0; at < n;) {
        char32_t codePoint;
        const int sequence = validUtf8Sequence(p + at, p + n, codePoint);
        const std::size_t length = sequence == 0 ? 1 : static_cast<std::size_t>(sequence);
        const std::vector<std::string> cases = casesOf(std::string_view(m_needle).substr(at, length),
                                                       options.matchCase);
        // Left to right, so that the shortest shift for a byte is the one kept.
        for (std::size_t k = 0; k < length; ++k) {
            for (const std::string &bytes : cases) {
                const auto b = static_cast<unsigned char>(bytes[k]);
                if (at + k + 1 < n)
                    m_shift[b] = n - 1 - (at + k);
                else
                    m_mayEndMatch[b] = true;
            }
        }
        if (at == 0)
            for (const std::string &bytes : cases)
                m_firstBytes.push_back(static_cast<unsigned char>(bytes[0]));
        at += length;
    }
    for (unsigned b = 0; b < 256; ++b)
        if (m_mayEndMatch[b])
            m_lastBytes.push_back(static_cast<unsigned char>(b));
    constexpr std::size_t aFew = 3;
    if (m_firstBytes.size() > aFew || m_lastBytes.size() > aFew) {
        m_firstBytes.clear();
        m_lastBytes.clear();
    }
}

std::size_t TextSearcher::find(std::string_view text, std::size_t from) const
{
    const std::size_t n = m_needle.size();
    if (n == 0 || text.size() < n || from > text.size() - n)
        return npos;
    return findByFirstAndLast(text, from);
}

std::size_t TextSearcher::findByShifts(std::string_view text, std::size_t from) const
{
    const unsigned char *t = bytesOf(text);
    const std::size_t last = m_needle.size() - 1;
    const std::size_t stop = text.size() - m_needle.size();
    for (std::size_t at = from; at <= stop;) {
        const unsigned char b = t[at + last];
        if (m_mayEndMatch[b] && matchesAt(text, at))
            return at;
        at += m_shift[b];
    }
    return npos;
}

#if defined(__SSE2__)

namespace {

__m128i equalsAny(__m128i bytes, const std::vector<unsigned char> &wanted)
{
    __m128i equal = _mm_setzero_si128();
    for (unsigned char b : wanted)
        equal = _mm_or_si128(equal, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(b))));
    return equal;
}

} // namespace

// Sixteen windows at a time: only those whose first and last bytes may
// belong to a match are compared in full.
std::size_t TextSearcher::findByFirstAndLast(std::string_view text, std::size_t from) const
{
    constexpr std::size_t block = 16;
    const std::size_t stop = text.size() - m_needle.size();
    if (m_firstBytes.empty() || stop - from + 1 < block)
        return findByShifts(text, from);
    const unsigned char *t = bytesOf(text);
    const std::size_t last = m_needle.size() - 1;
    const auto candidates = [&](std::size_t at) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at));
        const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at + last));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(equalsAny(first, m_firstBytes), equalsAny(end, m_lastBytes))));
    };
    for (std::size_t at = from;; at += block) {
        unsigned mask;
        std::size_t base = at;
        if (at + block - 1 <= stop) {
            mask = candidates(at);
        } else {
            // The last windows, in a block that overlaps the one before.
            base = stop + 1 - block;
            mask = candidates(base) & (~0u << (at - base));
        }
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t candidate = base + static_cast<std::size_t>(__builtin_ctz(mask));
            if (matchesAt(text, candidate))
                return candidate;
        }
        if (base + block > stop)
            return npos;
    }
}

#else

std::size_t TextSearcher::findByFirstAndLast(std::string_view text, std::size_t from) const
{
    return findByShifts(text, from);
}

#endif

bool TextSearcher::matchesAt(std::string_view text, std::size_t at) const
{
    const std::size_t n = m_needle.size();
    const unsigned char *t = bytesOf(text) + at;
    const unsigned char *const end = bytesOf(text) + text.size();
    const unsigned char *needle = bytesOf(m_needle);
    if (!isCharacterStart(text, at))
        return false;
    if (m_options.matchCase) {
        if (std::memcmp(t, needle, n) != 0 || !isCharacterStart(text, at + n))
            return false;
    } else {
        // Character by character, so that no character of the text runs
        // over either end of the match.
        for (std::size_t i = 0; i < n;) {
            const unsigned char c = t[i];
            if (c < 0x80) {
                if (foldAscii(c) != needle[i])
                    return false;
                ++i;
                continue;
            }
            char32_t codePoint;
            const int length = validUtf8Sequence(t + i, end, codePoint);
            if (length == 0) {
                if (c != needle[i])
                    return false;
                ++i;
                continue;
            }
            const auto size = static_cast<std::size_t>(length);
            if (i + size > n)
                return false;
            if (length == 2) {
                const char32_t folded = foldTwoByteLetter(codePoint);
                if (needle[i] != (0xC0 | (folded >> 6)) || needle[i + 1] != (0x80 | (folded & 0x3F)))
                    return false;
            } else if (std::memcmp(t + i, needle + i, size) != 0) {
                return false;
            }
            i += size;
        }
    }
    if (m_options.wholeWords) {
        if (at > 0 && isWordByte(t[-1]))
            return false;
        if (t + n < end && isWordByte(t[n]))
            return false;
    }
    return true;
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

NoteSearchResult searchNote(const SectionList &sections, const EditorText &editor, const TextSearcher &searcher)
{
    NoteSearchResult result;
    result.countPerSection.assign(sections.size(), 0);
    if (searcher.isEmpty())
        return result;
    const std::size_t length = searcher.matchLength();
    const auto scan = [&](std::string_view text, int section, int line, HitSource source) {
        for (std::size_t at = searcher.find(text); at != npos; at = searcher.find(text, at + length)) {
            result.hits.push_back({{section, line, at}, source, length});
            if (section >= 0)
                ++result.countPerSection[static_cast<std::size_t>(section)];
        }
    };
    const auto scanEditor = [&](int section) {
        for (std::size_t i = 0; i < editor.paragraphs.size(); ++i)
            scan(editor.paragraphs[i], section, static_cast<int>(i), HitSource::Editor);
    };
    const bool editorHasSection = editor.section >= 0 && static_cast<std::size_t>(editor.section) < sections.size();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const TSection &section = sections[s];
        const int index = static_cast<int>(s);
        scan(section.Name, index, -1, HitSource::Name);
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

std::optional<std::size_t> stepToHit(const std::vector<SearchHit> &hits, const std::optional<NotePlace> &from,
                                     Direction direction, bool inclusive)
{
    if (hits.empty())
        return std::nullopt;
    const bool forward = direction == Direction::Forward;
    if (!from)
        return forward ? 0 : hits.size() - 1;
    const auto before = [](const SearchHit &hit, const NotePlace &place) { return hit.place < place; };
    const auto after = [](const NotePlace &place, const SearchHit &hit) { return place < hit.place; };
    if (forward) {
        const auto it = inclusive ? std::lower_bound(hits.begin(), hits.end(), *from, before)
                                  : std::upper_bound(hits.begin(), hits.end(), *from, after);
        return it == hits.end() ? 0 : static_cast<std::size_t>(it - hits.begin());
    }
    const auto it = std::lower_bound(hits.begin(), hits.end(), *from, before);
    return it == hits.begin() ? hits.size() - 1 : static_cast<std::size_t>(it - hits.begin()) - 1;
}

} // namespace quillary
