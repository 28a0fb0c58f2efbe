// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the note's file as the base of a later merge costs an open
// and a save on the window's thread: reading or writing the note and its
// identity as NoteDocument does, against the same followed by
// NoteBase::take, which reads the file again on a thread of its own; and
// how long after that the base is there. For a note below NoteBase's limit
// and for one above it, where nothing is read.
//
//   bench_notebase [repetitions]     (default 5; the first and the best time count)

#include "document/notebase.h"
#include "document/notefileio.h"
#include "fileio/fileidentity.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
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

// Times `without` and `with` in turns, so that the machine's load falls on both alike.
struct Pair {
    Timing without;
    Timing with;
};

Pair inTurns(int runs, const std::function<void()> &prepare, const std::function<void()> &without,
             const std::function<void()> &with)
{
    Pair pair;
    for (int i = 0; i < runs; ++i) {
        for (const bool keeping : {false, true}) {
            const Timing once = timeRuns(1, prepare, keeping ? with : without);
            Timing &timing = keeping ? pair.with : pair.without;
            if (i == 0)
                timing.first = once.first;
            timing.best = std::min(timing.best, once.best);
        }
    }
    return pair;
}

void row(const char *step, const Pair &pair)
{
    std::printf("  %-6s first %8.1fms %8.1fms %6.3f   best %8.1fms %8.1fms %6.3f\n", step, pair.without.first,
                pair.with.first, pair.with.first / pair.without.first, pair.without.best, pair.with.best,
                pair.with.best / pair.without.best);
}

void compare(const std::string &folder, int sections, int repetitions)
{
    const std::string path = folder + "/note.qlet";
    generateNote(path, sections);
    const double megabytes = double(std::filesystem::file_size(path)) / 1e6;

    quillary::SectionList note;
    quillary::FileIdentity identity;
    std::unique_ptr<quillary::NoteBase> base;
    // A base left from the run before is waited for and freed before the next.
    const auto fresh = [&] {
        note = {};
        base.reset();
    };
    const auto open = [&] { note = quillary::readNoteFile(path, {}, &identity); };
    const auto keep = [&](const std::string &file) {
        base = std::make_unique<quillary::NoteBase>();
        base->take(file, identity);
    };
    const Pair opening = inTurns(repetitions, fresh, open, [&] {
        open();
        keep(path);
    });
    bool known = false;
    const double ready = bestMs(repetitions, fresh, [&] {
        open();
        keep(path);
        known = base->sections().has_value();
    });

    open();
    const std::string saved = folder + "/saved.qlet";
    const auto save = [&] { identity = quillary::identifyWrittenFile(saved, quillary::saveNoteFile(saved, note)); };
    const Pair saving = inTurns(repetitions, [&] { base.reset(); }, save, [&] {
        save();
        keep(saved);
    });
    base.reset();

    std::printf("note: %.1f MB, base %s; %d runs each, in turns\n", megabytes,
                known ? "kept" : "not kept (over the limit)", repetitions);
    std::printf("  %-12s %10s %10s %6s   %4s %10s %10s %6s\n", "", "without", "with base", "ratio", "", "without",
                "with base", "ratio");
    row("open", opening);
    row("save", saving);
    std::printf("  open, then the base read back on its thread: best %.1fms\n", ready);
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillary-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        fail("mkdtemp");
    compare(folder, 6000, repetitions);  // about 30 MB, below the limit
    compare(folder, 20000, repetitions); // about 100 MB, above it
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
