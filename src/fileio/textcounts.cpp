// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/textcounts.h"

#include "fileio/utf8.h"

namespace quillary {

namespace {

// Counts the words and characters of a line in one pass. Each step takes an ASCII byte, a valid
// UTF-8 sequence or a single stray byte and sorts it into a Kind, which then decides whether a
// word begins, goes on or ends. The only state carried from one character to the next is whether a
// word is open.
enum class Kind { Blank, Mark, Letter, Ideograph };

struct Range {
    char32_t first;
    char32_t last;
};

// Zero-width characters such as U+200B and U+FEFF are listed too, so they end a word just as a
// space does.
constexpr Range kBlanks[] = {
    {0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200B},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x2060}, {0x3000, 0x3000},
    {0xFEFF, 0xFEFF},
};

// Punctuation and symbols outside ASCII that often stand between words.
constexpr Range kMarks[] = {
    {0xA1, 0xBF},     {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2010, 0x2027},
    {0x2030, 0x205E}, {0x2190, 0x23FF}, {0x2500, 0x27BF}, {0x3001, 0x303F},
    {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

// Han, kana and their extensions: scripts written without blanks between words.
constexpr Range kIdeographs[] = {
    {0x3040, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF}, {0x20000, 0x3FFFF},
};

template<std::size_t N>
bool inRanges(char32_t c, const Range (&ranges)[N])
{
    for (const Range &range : ranges) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

Kind kindOfAscii(unsigned char c)
{
    if (c <= 0x20 || c == 0x7F)
        return Kind::Blank;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return Kind::Letter;
    return Kind::Mark;
}

Kind kindOf(char32_t c)
{
    if (c < 0x80)
        return kindOfAscii(static_cast<unsigned char>(c));
    // U+0085 is left to kBlanks, which gives the same answer. The three tables do not overlap, so
    // the order in which they are searched does not affect the result.
    if (c < 0xA0 && c != 0x85)
        return Kind::Blank; // the C1 controls
    if (inRanges(c, kBlanks))
        return Kind::Blank;
    if (inRanges(c, kIdeographs))
        return Kind::Ideograph;
    if (inRanges(c, kMarks))
        return Kind::Mark;
    // Whatever no table lists counts as a letter, accented letters and other alphabets included.
    return Kind::Letter;
}

} // namespace

TextCounts countLine(std::string_view line)
{
    TextCounts counts;
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const unsigned char *const end = p + line.size();
    bool inWord = false; // a word has begun since the last blank
    while (p < end) {
        Kind kind;
        if (*p < 0x80) {
            kind = kindOfAscii(*p);
            ++p;
        } else {
            char32_t c = 0;
            const int length = validUtf8Sequence(p, end, c);
            // A byte outside UTF-8 is most likely a letter of an 8-bit code page.
            kind = length == 0 ? Kind::Letter : kindOf(c);
            // At least one byte is consumed even when the sequence is invalid, so the loop always
            // ends.
            p += length == 0 ? 1 : length;
        }
        ++counts.characters;
        switch (kind) {
        case Kind::Blank:
            inWord = false;
            break;
        // A mark neither opens nor ends a word: in "a-b" the flag stays set across the "-" and "b"
        // adds nothing, while in "--a" the word is counted at the "a".
        case Kind::Mark:
            break;
        case Kind::Letter:
            if (!inWord)
                ++counts.words;
            inWord = true;
            break;
        case Kind::Ideograph:
            ++counts.words;
            // Letters right after an ideograph begin a new word: "ab", one ideograph and "cd"
            // without blanks make 3 words.
            inWord = false;
            break;
        }
    }
    return counts;
}

} // namespace quillary
