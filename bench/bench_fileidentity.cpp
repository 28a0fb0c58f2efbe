// SPDX-License-Identifier: GPL-3.0-or-later
// The check for a change by another program on an unchanged note file (the
// dearest case: everything agrees, so the bytes are hashed too) against
// plainly reading the same bytes, for a typical note and one at the hashing
// limit; and, above the limit, against one stat().
//
//   bench_fileidentity [repetitions]     (default 20; the best time counts)

#include "fileio/fileidentity.h"
#include "fileio/fileread.h"
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

void writeFile(const std::string &path, std::size_t size)
{
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 61)
        bytes[i] = '\n';
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
    std::string folder = (std::filesystem::temp_directory_path() / "bench_fileidentity.XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 2;

    std::printf("best of %d; the check on an unchanged file against its cheaper baseline\n", repetitions);
    std::printf("%-28s %-10s %10s %10s %7s\n", "file", "baseline", "its time", "check", "ratio");
    std::size_t sink = 0;
    const struct {
        const char *name;
        std::size_t size;
    } files[] = {{"typical note, 100 KB", 100 << 10},
                 {"at the limit, 16 MB", std::size_t(quillary::FileIdentity::kHashedUpTo)},
                 {"above the limit, 17 MB", std::size_t(quillary::FileIdentity::kHashedUpTo) + (1 << 20)}};
    for (const auto &file : files) {
        const std::string path = folder + "/note.qlet";
        writeFile(path, file.size);
        const quillary::FileIdentity known = quillary::identifyFile(path);
        const bool hashed = known.contentHash.has_value();
        const double baseline = hashed ? bestMs(repetitions, [&] { sink += quillary::readWholeFile(path).size(); })
                                       : bestMs(repetitions, [&] {
                                             struct stat st {};
                                             sink += std::size_t(::stat(path.c_str(), &st));
                                         });
        bool changed = false;
        const double check = bestMs(repetitions, [&] { changed = changed || quillary::fileChangedSince(known, path); });
        if (changed) {
            std::fprintf(stderr, "an unchanged file counted as changed\n");
            return 1;
        }
        std::printf("%-28s %-10s %8.3fms %8.3fms %7.2f\n", file.name, hashed ? "read" : "stat", baseline,
                    check, check / baseline);
    }
    std::filesystem::remove_all(folder);
    return sink == 42 ? 3 : 0;
}
