// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a ~100 MB note against plainly reading and writing the
// same bytes, and the memory an open takes, measured in a fresh process;
// then saving a note with a second hard link, which is rewritten in place
// behind a copy of the old bytes, against saving one replaced by rename;
// opening and saving with someone listening to the progress, against
// opening and saving without; and opening and saving as the note does,
// with what the check for another program's change needs to know of the
// file, for this note and for one at the hashing limit.
//
//   bench_notefile [repetitions]     (default 5; the best time counts)

#include "document/notefile.h"
#include "document/notefileio.h"
#include "fileio/fileidentity.h"
#include "fileio/fileread.h"
#include "generatednote.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kSections = 20000;
constexpr int kLinesPerSection = 75;

[[noreturn]] void fail(const char *what)
{
    std::perror(what);
    std::exit(2);
}

void generateNote(const std::string &path)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        fail("create note");
    writeGeneratedNote(kSections, kLinesPerSection,
                       [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
    if (std::fclose(out) != 0)
        fail("write note");
}

std::size_t plainRead(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        fail("plain read");
    const std::size_t size = std::size_t(st.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, bytes.get() + filled, size - filled);
        if (n <= 0)
            fail("plain read");
        filled += std::size_t(n);
    }
    ::close(fd);
    return filled + std::size_t(bytes[size / 2]); // keep the bytes used
}

// The note's opening and saving as NoteDocument does them: the note and the
// identity of its file.
quillary::SectionList openIdentified(const std::string &path, quillary::FileIdentity &identity)
{
    return quillary::readNoteFile(path, {}, &identity);
}

void saveIdentified(const std::string &path, const quillary::SectionList &note, quillary::FileIdentity &identity)
{
    identity = quillary::identifyWrittenFile(path, quillary::saveNoteFile(path, note));
}

void plainWrite(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        fail("plain write");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            fail("plain write");
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        fail("plain write");
}

// Peak resident memory of a fresh process that only opens the note.
long peakBytesOfOpening(const std::string &path)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = "--open-once";
    std::string file = path;
    char *args[] = {self.data(), flag.data(), file.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, args, environ) != 0)
        fail("spawn");
    int status = 0;
    rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("open in child");
    return usage.ru_maxrss * 1024L;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-once") == 0)
        return quillary::readNoteFile(argv[2]).size() == std::size_t(kSections) ? 0 : 1;

    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillary-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        fail("mkdtemp");
    const std::string notePath = folder + "/note.qlet";
    generateNote(notePath);
    // Before this process grows: a spawned child's peak counts the memory
    // its parent had when it was started.
    const long peakBytes = peakBytesOfOpening(notePath);
    const std::string bytes = quillary::readWholeFile(notePath);
    const double megabytes = double(bytes.size()) / 1e6;

    volatile std::size_t sink = 0;
    const double read = bestMs(repetitions, [&] { sink = sink + plainRead(notePath); });
    quillary::SectionList opened;
    // Freeing the note is not part of opening it.
    const double open = bestMs(repetitions, [&] { opened = {}; }, [&] { opened = quillary::readNoteFile(notePath); });
    if (opened.size() != std::size_t(kSections))
        fail("parse");

    const quillary::SectionList note = quillary::readNoteFile(notePath);
    const double write = bestMs(repetitions, [&] { plainWrite(folder + "/plain.qlet", bytes); });
    const double save = bestMs(repetitions, [&] { quillary::saveNoteFile(folder + "/saved.qlet", note); });
    if (quillary::readWholeFile(folder + "/saved.qlet") != bytes)
        fail("saved bytes differ from the file read");

    // A window that shows the progress hears of every megabyte.
    std::uint64_t told = 0;
    const quillary::Progress listen = [&told](std::uint64_t done, std::uint64_t) { told = done; };
    const double openTold =
        bestMs(repetitions, [&] { opened = {}; }, [&] { opened = quillary::readNoteFile(notePath, listen); });
    const double saveTold =
        bestMs(repetitions, [&] { quillary::saveNoteFile(folder + "/saved.qlet", note, listen); });
    if (told != bytes.size())
        fail("progress of the save");

    // The copy of the old note goes to a state folder on the same disk, which
    // is removed with the rest.
    ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    const std::string linked = folder + "/linked.qlet";
    quillary::saveNoteFile(linked, note);
    if (::link(linked.c_str(), (folder + "/second-name.qlet").c_str()) != 0)
        fail("hard link");
    const double inPlace = bestMs(repetitions, [&] { quillary::saveNoteFile(linked, note); });
    if (quillary::readWholeFile(folder + "/second-name.qlet") != bytes)
        fail("bytes saved in place differ from the file read");

    // Opening and saving with the identity, for this note and for one of
    // the size up to which the identity hashes the file's bytes.
    const std::string hashedPath = folder + "/hashed.qlet";
    {
        const std::string hashedBytes = bytes.substr(0, std::size_t(quillary::FileIdentity::kHashedUpTo));
        plainWrite(hashedPath, hashedBytes.substr(0, hashedBytes.rfind("% ====\r\n") + 8));
    }
    quillary::FileIdentity identity;
    const auto identified = [&](const std::string &path, const char *name) {
        const double plain = bestMs(repetitions, [&] { sink = sink + plainRead(path); });
        const double opening =
            bestMs(repetitions, [&] { opened = {}; }, [&] { opened = openIdentified(path, identity); });
        if (identity.contentHash.has_value() != (path == hashedPath))
            fail("identity");
        const std::string copy = folder + "/identified.qlet";
        const std::string pathBytes = quillary::readWholeFile(path);
        const double plainSave = bestMs(repetitions, [&] { plainWrite(copy, pathBytes); });
        const double saving = bestMs(repetitions, [&] { saveIdentified(copy, opened, identity); });
        std::printf("%-34s %8.1fms %8.1fms %7.2f  (%s)\n", "read bytes / open with identity", plain, opening,
                    opening / plain, name);
        std::printf("%-34s %8.1fms %8.1fms %7.2f  (%s)\n", "write+fsync / save with identity",
                    plainSave, saving, saving / plainSave, name);
    };

    const double peak = double(peakBytes) / double(bytes.size());

    std::size_t lines = 0;
    for (const quillary::TSection &s : note)
        lines += s.Lines.size() + 2;
    std::printf("note: %.1f MB, %zu sections, %zu lines; best of %d\n", megabytes, note.size(), lines, repetitions);
    std::printf("%-34s %10s %10s %7s  %s\n", "step", "plain", "quillary", "ratio", "goal");
    const auto row = [](const char *step, double plain, double ours, double goal) {
        const double ratio = ours / plain;
        std::printf("%-34s %8.1fms %8.1fms %7.2f  <= %.0f %s\n", step, plain, ours, ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
    };
    row("read bytes / readNoteFile", read, open, 2);
    row("write+fsync bytes / saveNoteFile", write, save, 2);
    std::printf("%-34s %10s %9.2fx %7s  <  3 %s\n", "peak RSS of opening / file size", "", peak, "",
                peak < 3 ? "ok" : "MISSED");
    std::printf("%-34s %8.1fms %8.1fms %7.2f  (rename / in place)\n", "saveNoteFile, hard-linked note", save,
                inPlace, inPlace / save);

    std::printf("%-34s %8.1fms %8.1fms %7.2f  (without / with progress)\n", "readNoteFile, progress told", open,
                openTold, openTold / open);
    std::printf("%-34s %8.1fms %8.1fms %7.2f  (without / with progress)\n", "saveNoteFile, progress told", save,
                saveTold, saveTold / save);

    identified(notePath, "this note");
    identified(hashedPath, "note at the hashing limit");

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
