// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a big section costs before and after one accept (F4): a note
// of one section of lines of 90 to 110 letters and blanks is opened in the
// real window, a character is typed and the text accepted; the resident
// memory (after the heap handed back what is free) and the peak are printed
// against the file's size, with what the section, the undo step and the
// editor's paragraphs outside its window hold.
//   bench_acceptmemory [megabytes]     (default 100)
// Needs no display (offscreen).
#include "scratchfolders.h"
#include "bignotefile.h"
#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QTextCursor>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillary;

namespace {

// What the process holds; with `trimmed`, once the heap has handed back
// what is free, so that it counts what is kept rather than what the
// allocator still holds.
double residentMb(bool trimmed = true)
{
    if (trimmed)
        malloc_trim(0);
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident * std::size_t(sysconf(_SC_PAGESIZE))) / 1e6;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024 / 1e6;
}

// The section's bytes and what its strings cost besides: the string
// objects and, past their inline buffer, a heap block each.
void describe(const char *what, const TSection &section, double fileMb)
{
    std::size_t bytes = 0;
    std::size_t heap = 0;
    for (const std::string &line : section.Lines) {
        bytes += line.size();
        if (line.capacity() > 15)
            heap += (line.capacity() + 1 + 8 + 15) / 16 * 16; // malloc's block
    }
    const double objects = double(section.Lines.capacity() * sizeof(std::string)) / 1e6;
    std::printf("  %-22s %9zu lines, bytes %7.1f MB, strings %7.1f MB + heap %7.1f MB = %5.2fx the file\n", what,
                section.Lines.size(), double(bytes) / 1e6, objects, double(heap) / 1e6,
                (objects + double(heap) / 1e6) / fileMb);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quillary-bench-acceptmemory.qlet";
    writeBigNote(path.string(), megabytes * 1000 * 1000);
    const double fileMb = double(std::filesystem::file_size(path)) / 1e6;
    const double empty = residentMb();

    const ScratchFolders scratch;
    WindowOptions options = scratch.windowOptions();
    options.fileArgument = path.string();
    TfrmMain window(options);
    window.show();
    QApplication::processEvents();
    const double loaded = residentMb();
    const double loadPeak = peakMb();

    auto *editor = window.findChild<NoteEditor *>(QStringLiteral("txtMain"));
    QTextCursor(editor->document()).insertText(QStringLiteral("x"));
    window.document().acceptSection();
    QApplication::processEvents();
    const double untrimmed = residentMb(false);
    const double accepted = residentMb();
    const double acceptPeak = peakMb();

    std::printf("note of %.1f MB, one section; resident memory (MB, and against the file)\n", fileMb);
    std::printf("  %-22s %9.1f\n", "process before", empty);
    std::printf("  %-22s %9.1f %6.2fx   peak %9.1f %6.2fx\n", "opened", loaded, loaded / fileMb, loadPeak,
                loadPeak / fileMb);
    std::printf("  %-22s %9.1f %6.2fx   peak %9.1f %6.2fx\n", "typed and accepted", accepted, accepted / fileMb,
                acceptPeak, acceptPeak / fileMb);
    std::printf("  %-22s %9.1f %6.2fx   (before the heap handed back what is free)\n", "", untrimmed,
                untrimmed / fileMb);
    describe("section after", window.document().sections().front(), fileMb);
    std::printf("  %-22s %9.1f MB\n", "undo steps hold", double(window.document().history().heldBytes()) / 1e6);
    std::printf("  %-22s %9.1f MB outside the editor's window of %d paragraphs\n", "editor holds",
                double(editor->heldOutsideBytes()) / 1e6, editor->document()->blockCount());
    // The rest of the heap is the window's document and Qt's own; what is
    // resident besides is mostly the libraries' and fonts' files.
    const struct mallinfo2 heap = mallinfo2();
    std::printf("  %-22s %9.1f MB in all, of the resident %.1f MB\n", "heap in use",
                double(heap.uordblks + heap.hblkhd) / 1e6, accepted);
    std::filesystem::remove(path);
    return 0;
}
