// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the note's file as the base of a later merge costs an open
// and a save: readNoteFile and saveNoteFile with the copy of the bytes that
// NoteDocument keeps (ByteCopy up to NoteDocument::kBaseKeptUpTo) against
// without, for a note below that limit and for one above it, where the copy
// is given up.
//
//   bench_notebase [repetitions]     (default 5; the best time counts)

#include "document/notedocument.h"
#include "document/notefileio.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLinesPerSection = 75; // about 5 KB a section

[[noreturn]] void fail(const char *what)
{
    std::perror(what);
    std::exit(2);
}

void generateNote(const std::string &path, int sections)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        fail("create note");
    writeGeneratedNote(sections, kLinesPerSection,
                       [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
    if (std::fclose(out) != 0)
        fail("write note");
}

void compare(const std::string &folder, int sections, int repetitions)
{
    const std::string path = folder + "/note.qlet";
    generateNote(path, sections);
    const double megabytes = double(std::filesystem::file_size(path)) / 1e6;
    constexpr std::size_t limit = quillary::NoteDocument::kBaseKeptUpTo;

    quillary::SectionList opened;
    bool kept = false;
    const double open = bestMs(repetitions, [&] { opened = {}; }, [&] { opened = quillary::readNoteFile(path); });
    const double openKeeping = bestMs(repetitions, [&] { opened = {}; }, [&] {
        quillary::ByteCopy copy(limit);
        opened = quillary::readNoteFile(path, {}, nullptr, &copy);
        kept = copy.bytes.has_value();
    });
    const std::string saved = folder + "/saved.qlet";
    const double save = bestMs(repetitions, [&] { quillary::saveNoteFile(saved, opened); });
    const double saveKeeping = bestMs(repetitions, [&] {
        quillary::ByteCopy copy(limit);
        quillary::saveNoteFile(saved, opened, {}, &copy);
    });

    std::printf("note: %.1f MB, base %s; best of %d\n", megabytes, kept ? "kept" : "not kept (over the limit)",
                repetitions);
    std::printf("  %-12s %10.1fms %10.1fms %7.3f\n", "open", open, openKeeping, openKeeping / open);
    std::printf("  %-12s %10.1fms %10.1fms %7.3f\n", "save", save, saveKeeping, saveKeeping / save);
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillary-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        fail("mkdtemp");
    std::printf("%-14s %12s %12s %7s\n", "", "without", "with base", "ratio");
    compare(folder, 6000, repetitions);  // about 30 MB, below the limit
    compare(folder, 20000, repetitions); // about 100 MB, above it
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
