// SPDX-License-Identifier: GPL-3.0-or-later
// Finding every match of a word in a ~100 MB note, with and without case,
// against a plain memmem over the note file's bytes in the same run; then
// the same in a note written in Cyrillic, whose letters fold in two bytes.
// A word that begins with "s" (whose long s has two bytes) is matched
// where its length may vary.
//
//   bench_find [repetitions]     (default 5; the best time counts)

#include "document/notefile.h"
#include "document/notesearch.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace {

using quillary::SearchOptions;

std::size_t memmemCount(std::string_view bytes, std::string_view word)
{
    std::size_t count = 0;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (const void *found = memmem(p, std::size_t(end - p), word.data(), word.size())) {
        ++count;
        p = static_cast<const char *>(found) + word.size();
    }
    return count;
}

std::string noteBytes(int sections)
{
    std::string bytes;
    writeGeneratedNote(sections, 75, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

// Every letter a..z of the note as one of the first 26 Cyrillic small letters.
std::string inCyrillic(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        if (c >= 'a' && c <= 'z') {
            const unsigned letter = 0x430u + unsigned(c - 'a');
            out.push_back(char(0xC0 | (letter >> 6)));
            out.push_back(char(0x80 | (letter & 0x3F)));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A word of the note: `letters` bytes from the middle of a line, the first
// such that begin with `first` when it is given.
std::string someWord(const quillary::SectionList &note, std::size_t letters, char first = 0)
{
    for (std::size_t i = note.size() / 2; i < note.size(); ++i) {
        const std::string &line = note[i].Lines[30];
        for (std::size_t at = 0; at + letters <= line.size(); ++at) {
            const std::string word = line.substr(at, letters);
            if (word.find(' ') == std::string::npos && (first == 0 || word[0] == first))
                return word;
        }
    }
    return note[note.size() / 2].Lines[30].substr(0, letters);
}

void compare(const char *label, int repetitions, std::string_view fileBytes, const quillary::SectionList &note,
             const std::string &word, const std::string &needle, SearchOptions options)
{
    std::size_t baselineMatches = 0;
    std::size_t matches = 0;
    const double baseline = bestMs(repetitions, [&] { baselineMatches = memmemCount(fileBytes, word); });
    const quillary::TextSearcher searcher(needle, options);
    const double search = bestMs(repetitions, [&] {
        matches = quillary::searchNote(note, quillary::EditorText{}, searcher).hits.size();
    });
    std::printf("%-34s %8.1f ms  (%zu matches)   memmem %6.1f ms (%zu)   ratio %.2f\n", label, search, matches,
                baseline, baselineMatches, search / baseline);
}

std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string latin = noteBytes(20000);
    const quillary::SectionList latinNote = quillary::readNote(latin);
    const std::string word = someWord(latinNote, 4);
    std::printf("note of %.1f MB, %zu sections; word \"%s\"; best of %d\n", double(latin.size()) / 1e6,
                latinNote.size(), word.c_str(), repetitions);
    compare("matching case", repetitions, latin, latinNote, word, word, {true, false});
    compare("any case, needle in capitals", repetitions, latin, latinNote, word, upper(word), {false, false});
    compare("any case, whole words", repetitions, latin, latinNote, word, word, {false, true});
    // "s" stands also for the long s (two bytes), so its matches vary in length.
    const std::string sWord = someWord(latinNote, 4, 's');
    std::printf("word \"%s\"\n", sWord.c_str());
    compare("any case, word with s", repetitions, latin, latinNote, sWord, upper(sWord), {false, false});

    const std::string cyrillic = inCyrillic(noteBytes(10000));
    const quillary::SectionList cyrillicNote = quillary::readNote(cyrillic);
    const std::string cyrillicWord = someWord(cyrillicNote, 8); // four letters of two bytes
    std::string capitals = cyrillicWord;
    for (std::size_t i = 1; i < capitals.size(); i += 2) { // а..п are D0 B0..BF, А..П are D0 90..9F
        if (capitals[i - 1] == char(0xD0))
            capitals[i] = char(capitals[i] - 0x20);
    }
    std::printf("Cyrillic note of %.1f MB, %zu sections\n", double(cyrillic.size()) / 1e6, cyrillicNote.size());
    compare("matching case", repetitions, cyrillic, cyrillicNote, cyrillicWord, cyrillicWord, {true, false});
    compare("any case, needle in capitals", repetitions, cyrillic, cyrillicNote, cyrillicWord, capitals,
            {false, false});
    return 0;
}
