// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two versions of a ~100 MB note that each changed 1 000 sections
// (a tenth of them changed on both sides, in lines apart, so that their
// lines go through the three-way line merge) against reading and parsing
// the three note files, in the same run. Then the same with every section
// of the note conflicting.
//
//   bench_merge [repetitions]     (default 3; the best time counts)

#include "document/notefile.h"
#include "document/notefileio.h"
#include "document/notemerge.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

constexpr int kSections = 20000;
constexpr int kLinesPerSection = 75;
constexpr int kChangedPerSide = 1000;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_merge: %s\n", what);
    std::exit(2);
}

// Every 20th section from `first` gets one line of `side`'s; the sections
// both sides change get theirs at the other end of the section.
quillary::SectionList edited(const quillary::SectionList &base, int first, const std::string &side, std::size_t line)
{
    quillary::SectionList note = base;
    for (int s = first, changed = 0; changed < kChangedPerSide; s += kSections / kChangedPerSide, ++changed)
        note[std::size_t(s)].Lines[line] = side + " changed section " + std::to_string(s);
    return note;
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillary-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        fail("mkdtemp");

    std::string bytes;
    writeGeneratedNote(kSections, kLinesPerSection, [&bytes](std::string_view piece) { bytes.append(piece); });
    const quillary::SectionList base = quillary::readNote(bytes);
    bytes = {};
    // Theirs changes every 20th section from the 0th, ours from the 0th on
    // one in ten of those (both sides) and otherwise from the 10th.
    quillary::SectionList ours = edited(base, 10, "ours", 5);
    for (int s = 0; s < kSections; s += 10 * kSections / kChangedPerSide) {
        ours[std::size_t(s)].Lines[5] = "ours changed section " + std::to_string(s);
        ours[std::size_t(s + 10)] = base[std::size_t(s + 10)];
    }
    const quillary::SectionList theirs = edited(base, 0, "theirs", kLinesPerSection - 5);
    const std::string paths[3] = {folder + "/base.qlet", folder + "/ours.qlet", folder + "/theirs.qlet"};
    quillary::saveNoteFile(paths[0], base);
    quillary::saveNoteFile(paths[1], ours);
    quillary::saveNoteFile(paths[2], theirs);
    const double megabytes = double(std::filesystem::file_size(paths[0])) / 1e6;

    quillary::SectionList parsed[3];
    const double parse = bestMs(repetitions, [&] { parsed[0] = parsed[1] = parsed[2] = {}; }, [&] {
        for (int i = 0; i < 3; ++i)
            parsed[i] = quillary::readNoteFile(paths[i]);
    });
    // The merge takes over the sections of both sides, as the merge driver
    // hands them over after reading.
    quillary::NoteMerge merge;
    quillary::SectionList sides[2];
    const auto handOver = [&](const quillary::SectionList &o, const quillary::SectionList &t) {
        merge = {};
        sides[0] = o;
        sides[1] = t;
    };
    const auto mergeSides = [&](const quillary::SectionList &b) {
        merge = quillary::mergeNotes(&b, std::move(sides[0]), std::move(sides[1]));
    };
    const double merging = bestMs(repetitions, [&] { handOver(parsed[1], parsed[2]); }, [&] { mergeSides(parsed[0]); });
    if (!merge.clean() || merge.sections.size() != base.size())
        fail("the merge is not clean");
    for (int s = 0; s < kSections; s += 10 * kSections / kChangedPerSide) {
        if (merge.sections[std::size_t(s)].Lines[5].rfind("ours", 0) != 0
            || merge.sections[std::size_t(s)].Lines[kLinesPerSection - 5].rfind("theirs", 0) != 0)
            fail("a section both sides changed lost a change");
    }

    // The worst case for the copies: the same line of every section changed both ways.
    const quillary::SectionList allOurs = [&] {
        quillary::SectionList note = base;
        for (quillary::TSection &section : note)
            section.Lines[5] = "ours";
        return note;
    }();
    const quillary::SectionList allTheirs = [&] {
        quillary::SectionList note = base;
        for (quillary::TSection &section : note)
            section.Lines[5] = "theirs";
        return note;
    }();
    const double conflicting = bestMs(repetitions, [&] { handOver(allOurs, allTheirs); }, [&] { mergeSides(base); });
    if (merge.conflicts.size() != base.size())
        fail("every section should conflict");

    std::printf("notes: %.1f MB each, %d sections, %d changed on each side (%d on both); best of %d\n", megabytes,
                kSections, kChangedPerSide, kChangedPerSide / 10, repetitions);
    std::printf("%-38s %10s %10s %7s  %s\n", "step", "parse", "merge", "ratio", "goal");
    const double ratio = merging / parse;
    std::printf("%-38s %8.1fms %8.1fms %7.2f  <= 2 %s\n", "read+parse 3 files / mergeNotes", parse, merging, ratio,
                ratio <= 2 ? "ok" : "MISSED");
    std::printf("%-38s %8.1fms %8.1fms %7.2f  (every section conflicting)\n", "read+parse 3 files / mergeNotes", parse,
                conflicting, conflicting / parse);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
