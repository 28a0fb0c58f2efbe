// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All of a word with a million matches in a ~100 MB note, as the
// note does it (the lines replaced, their old texts kept as one undo step),
// against finding the same matches and against a plain find-and-replace
// loop over the note file's bytes, in the same run. Goal: at most 2 s.
//
//   bench_replace [repetitions]     (default 3; the best time counts)

#include "document/notefile.h"
#include "document/notehistory.h"
#include "document/notereplace.h"
#include "document/notesearch.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kMatches = 1000000;
const std::string kWord = "quillet";

// The generated note with the word put in the middle of the first million
// lines of its sections; a word of seven letters that chance would hardly form.
quillary::SectionList noteWithMatches()
{
    std::string bytes;
    writeGeneratedNote(20000, 75, [&bytes](std::string_view piece) { bytes.append(piece); });
    quillary::SectionList note = quillary::readNote(bytes);
    std::size_t planted = 0;
    for (quillary::TSection &section : note) {
        for (std::string &line : section.Lines) {
            if (planted == kMatches)
                return note;
            line.insert(line.size() / 2, " " + kWord + " ");
            ++planted;
        }
    }
    return note;
}

std::size_t plainReplace(std::string &text, const std::string &word, const std::string &replacement)
{
    std::size_t count = 0;
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        out.append(text, copied, at - copied).append(replacement);
        copied = at + word.size();
        ++count;
    }
    out.append(text, copied);
    text = std::move(out);
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const quillary::SectionList original = noteWithMatches();
    const std::string fileBytes = quillary::writeNote(original);
    std::printf("note of %.1f MB, %zu sections; \"%s\" -> \"notelet\"; best of %d\n", double(fileBytes.size()) / 1e6,
                original.size(), kWord.c_str(), repetitions);
    const quillary::TextSearcher searcher(kWord, quillary::SearchOptions{});

    std::size_t found = 0;
    const double find = bestMs(repetitions, [&] {
        found = quillary::searchNote(original, quillary::EditorText{}, searcher).hits.size();
    });

    std::string bytes;
    std::size_t plainCount = 0;
    const double plain = bestMs(repetitions, [&] { bytes = fileBytes; },
                                [&] { plainCount = plainReplace(bytes, kWord, "notelet"); });

    quillary::SectionList note;
    quillary::NoteHistory history(note); // outside the timing, as the note's own lives on
    std::size_t replaced = 0;
    const auto prepare = [&] {
        history.reset();
        note = original;
    };
    const double replace = bestMs(repetitions, prepare, [&] {
        quillary::NoteReplaceResult result = quillary::replaceInSections(note, -1, searcher, "notelet");
        history.linesChanged(std::move(result.previous), 0);
        replaced = result.count;
    });

    std::printf("replace all        %8.1f ms  (%zu replaced)  goal 2000 ms\n", replace, replaced);
    std::printf("find the matches   %8.1f ms  (%zu found)      ratio %.2f\n", find, found, replace / find);
    std::printf("plain find/replace %8.1f ms  (%zu, file bytes) ratio %.2f\n", plain, plainCount, replace / plain);
    return replaced == kMatches ? 0 : 1;
}
