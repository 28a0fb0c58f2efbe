// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up spends summarising the snapshots that ended runs left, for
// the recovery bar, against plainly reading bytes of the same files in the
// same run: the first 64 KiB of each (more than a snapshot's head needs) and
// each file whole. Best of several runs, from the page cache.
//   bench_stalesnapshots [count] [megabytes each]     (default 3 of 100 MB)
#include "document/recoveryfolder.h"
#include "fileio/fileread.h"
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quillary;

namespace {

// Sections of 1 000 lines of 100 bytes, `megabytes` in all.
SectionList makeNote(int megabytes)
{
    SectionList note;
    const std::size_t lines = std::size_t(megabytes) * 1000 * 1000 / 100;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i % 1000 == 0)
            note.push_back(TSection{"section " + std::to_string(i / 1000), {}});
        note.back().Lines.push_back(std::string(99, 'x'));
    }
    return note;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 3;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 100;
    std::string folder = (std::filesystem::temp_directory_path() / "bench_stalesnapshots.XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 2;
    {
        const SectionList note = makeNote(megabytes);
        NoteState state;
        state.fileName = "/home/user/a note.qlet";
        state.editorText = note.front().Lines;
        state.selectedSection = state.loadedSection = 0;
        // Runs that ended: pids beyond any pid_max.
        for (int i = 0; i < count; ++i) {
            state.takenAt = 1781524800 + i;
            writeSnapshotFile(folder + "/" + std::to_string(99999990 + i) + "-1.snapshot", state, note);
        }
    }
    std::vector<std::string> paths;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path().string());

    const int runs = 5;
    std::size_t sink = 0;
    const double summarise = bestMs(runs, [&] {
        sink += staleSnapshots(folder, [](const Instance &) { return false; }, [](const std::string &line) {
                    std::fprintf(stderr, "%s\n", line.c_str());
                }).size();
    });
    const double heads = bestMs(runs, [&] {
        for (const std::string &path : paths)
            readFileInPieces(path, 64 * 1024, [&](std::string_view piece) {
                sink += piece.size();
                return false;
            });
    });
    const double whole = bestMs(runs, [&] {
        for (const std::string &path : paths)
            sink += readWholeFile(path).size();
    });
    std::printf("summarising %d stale snapshots of %d MB, best of %d\n", count, megabytes, runs);
    std::printf("%14s %14s %14s %14s %14s\n", "summarise ms", "64 KiB each ms", "ratio", "whole read ms", "ratio");
    std::printf("%14.2f %14.2f %14.1f %14.1f %14.3f\n", summarise, heads, summarise / heads, whole, summarise / whole);
    std::filesystem::remove_all(folder);
    return sink == 0 ? 1 : 0;
}
