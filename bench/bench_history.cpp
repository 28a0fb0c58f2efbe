// Moving a section, and undoing and redoing it, in the real window with a
// note of 1 000, 10 000 and 100 000 sections, next to opening the same note;
// and the memory a long run of accepts keeps for undo against the note's
// own size. Best of several runs.
#include "document/notefileio.h"
#include "timing.h"
#include "window/sectionlistbox.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TfrmMain window;
    window.show();
    QApplication::processEvents();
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

    // What undo keeps, as the heap grows: each accept holds only the lines it replaced.
    const std::string file = dir.filePath(QStringLiteral("kept.qlet")).toStdString();
    const SectionList sections = makeNote(10000);
    saveNoteFile(file, sections);
    note.openDocument(file);
    list->selectIndex(0);
    const int accepts = 1000;
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < accepts; ++i)
        note.acceptSection(); // the editor shows section 0's lines; each accept keeps the ones it replaced
    const size_t grown = mallinfo2().uordblks - before;
    std::printf("%d accepts of a %zu-byte section into a note of %zu bytes: the heap grew by %zu bytes, "
                "%.3f x the note (a copy of the note per step: about %d x)\n",
                accepts, bytesOf({sections[0]}), bytesOf(sections), grown,
                double(grown) / double(bytesOf(sections)), accepts);
    return 0;
}
