// SPDX-License-Identifier: GPL-3.0-or-later
// Moving a section, and undoing and redoing it, in the real window with a
// note of 1 000, 10 000 and 100 000 sections, next to opening the same note,
// best of several runs; and the memory that 20 accepts of a 20 MB section
// keep for undo, against the note's own size.
#include "document/notefileio.h"
#include "scratchfolders.h"
#include "shownwindow.h"
#include "timing.h"
#include "window/sectionlistbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using namespace quillary;

namespace {

SectionList makeNote(int count)
{
    SectionList sections;
    sections.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        sections.push_back({"section " + std::to_string(i), std::vector<std::string>(5, std::string(80, 'x'))});
    return sections;
}

// One section of `count` lines of 100 bytes, each line different.
SectionList makeBigSection(int count)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(i) + ' ';
        line.resize(100, char('a' + i % 26));
        lines.push_back(std::move(line));
    }
    return {TSection{"Big", std::move(lines)}};
}

size_t bytesOf(const SectionList &sections)
{
    size_t bytes = 0;
    for (const TSection &section : sections) {
        bytes += section.Name.size();
        for (const std::string &line : section.Lines)
            bytes += line.size();
    }
    return bytes;
}

// The process's resident memory once the heap has handed back what is free,
// so that it counts what is kept rather than what the allocator still holds.
size_t residentBytes()
{
    malloc_trim(0);
    size_t pages = 0;
    size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const ScratchFolders scratch;
    TfrmMain window(scratch.windowOptions());
    NoteEditor *editor = showWindow(window);
    NoteDocument &note = window.document();
    auto *list = window.findChild<SectionListBox *>(QStringLiteral("lstSections"));
    QTemporaryDir dir;

    std::printf("%9s | %9s | %9s %6s | %9s %6s | %9s %6s\n", "sections", "open ms", "move ms", "ratio", "undo ms",
                "ratio", "redo ms", "ratio");
    for (int count : {1000, 10000, 100000}) {
        const int runs = count >= 100000 ? 3 : 10;
        const std::string file = dir.filePath(QStringLiteral("big.qlet")).toStdString();
        saveNoteFile(file, makeNote(count));
        const double open = timeRuns(runs, [] {}, [&] { note.openDocument(file); }).best;
        // The middle section, one place down, then back and forth through the history.
        const auto selectMiddle = [&] {
            note.openDocument(file);
            list->selectIndex(count / 2);
        };
        const double move = timeRuns(runs, selectMiddle, [&] { note.moveActiveSectionDown(); }).best;
        const double undo = timeRuns(runs, [&] {
            selectMiddle();
            note.moveActiveSectionDown();
        }, [&] { note.undo(); }).best;
        const double redo = timeRuns(runs, [&] {
            selectMiddle();
            note.moveActiveSectionDown();
            note.undo();
        }, [&] { note.redo(); }).best;
        std::printf("%9d | %9.1f | %9.2f %6.3f | %9.1f %6.3f | %9.1f %6.3f\n", count, open, move, move / open, undo,
                    undo / open, redo, redo / open);
    }

    // 20 accepts (F4) of one big section, without typing and with one line
    // changed before each: what the history keeps of them, next to the note.
    // The editor is wide enough for a line of 100 bytes: the lines it
    // displays are the section's own, and accepting them changes nothing.
    window.resize(2400, 800);
    const std::string file = dir.filePath(QStringLiteral("bigsection.qlet")).toStdString();
    saveNoteFile(file, makeBigSection(200000));
    const int accepts = 20;
    std::printf("\n%d accepts of a section of 200 000 lines of 100 bytes\n", accepts);
    // The memory the process gained after the first accept and after the
    // last: one copy of the section passing through is no growth per step.
    std::printf("%-18s | %8s | %12s %7s | %12s %7s | %10s %7s\n", "", "note MB", "RSS+ 1st MB", "ratio",
                "RSS+ last MB", "ratio", "held MB", "ratio");
    for (const bool typing : {false, true}) {
        note.openDocument(file);
        QApplication::processEvents();
        const double before = double(residentBytes());
        double afterFirst = 0;
        for (int i = 0; i < accepts; ++i) {
            if (typing)
                QTextCursor(editor->document()).insertText(QStringLiteral("x"));
            note.acceptSection();
            if (i == 0)
                afterFirst = double(residentBytes());
        }
        const double afterLast = double(residentBytes());
        const double noteBytes = double(bytesOf(note.sections()));
        const double held = double(note.history().heldBytes());
        const double mb = 1024.0 * 1024.0;
        std::printf("%-18s | %8.1f | %12.1f %7.3f | %12.1f %7.3f | %10.4f %7.5f\n",
                    typing ? "one line changed" : "no typing", noteBytes / mb, (afterFirst - before) / mb,
                    (afterFirst - before) / noteBytes, (afterLast - before) / mb, (afterLast - before) / noteBytes,
                    held / mb, held / noteBytes);
    }
    std::printf("(a copy of the section per step would be about %d x the note)\n", accepts);
    return 0;
}
