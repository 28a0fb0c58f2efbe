// SPDX-License-Identifier: GPL-3.0-or-later
// Times loading and accepting one line of N bytes without a blank, next to
// the same N bytes in lines of 80, in the same run:
// - in the editor at the window's size: appendLines and showing (load), then
//   lines() (accept), each from a fresh load;
// - in the real window: opening a note whose first section is that text and
//   showing the window (open), then AcceptSection (accept).
// Linear work keeps the ratios flat as N grows. Sizes in megabytes may be
// given as arguments; the default is 1 10 50.
#include "document/notefileio.h"
#include "scratchfolders.h"
#include "linesof80.h"
#include "sizes.h"
#include "timing.h"
#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quillary;

namespace {

std::string letters(size_t size)
{
    std::string text(size, 'a');
    for (size_t i = 0; i < size; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

struct Costs {
    double load;
    double accept;
    size_t lines;
};

Costs inEditor(NoteEditor &editor, const std::vector<std::string> &lines, int runs)
{
    const auto load = [&] {
        editor.appendLines(lines);
        QApplication::processEvents(); // shown
    };
    const Timing loading = timeRuns(runs, [&] { editor.clearText(); }, load);
    size_t count = 0;
    const Timing accepting = timeRuns(runs, [&] { editor.clearText(), load(); },
                                      [&] { count = editor.lines().size(); });
    editor.clearText();
    return {loading.best, accepting.best, count};
}

Costs inWindow(const std::vector<std::string> &lines, int runs)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("note.qlet")).toStdString();
    saveNoteFile(file, {TSection{"first", lines}});
    const ScratchFolders scratch;
    WindowOptions options = scratch.windowOptions();
    options.fileArgument = file;
    std::unique_ptr<TfrmMain> window;
    const auto open = [&] {
        window = std::make_unique<TfrmMain>(options);
        window->show();
        QApplication::processEvents();
    };
    const Timing opening = timeRuns(runs, [&] { window.reset(); }, open);
    const Timing accepting = timeRuns(runs, [&] { window.reset(), open(); },
                                      [&] { window->document().acceptSection(); });
    const size_t count = window->document().sections().front().Lines.size();
    return {opening.best, accepting.best, count};
}

void print(const char *where, double megabytes, const Costs &single, const Costs &split)
{
    std::printf("%-6s %8.3f | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f | %8.2f | %9zu\n", where, megabytes,
                single.load, split.load, single.load / split.load, single.accept, split.accept,
                single.accept / split.accept, (single.load + single.accept) / (split.load + split.accept),
                single.lines);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {1, 10, 50});

    NoteEditor editor;
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    editor.setFont(font);
    editor.resize(562, 424); // the editor's size in the window
    editor.show();
    QApplication::processEvents();

    std::printf("       %8s | %10s %10s %6s | %10s %10s %6s | %8s | %9s\n", "MB", "load 1", "load 80s", "ratio",
                "accept 1", "accept 80s", "ratio", "both", "lines");
    for (double megabytes : sizes) {
        const std::string text = letters(size_t(megabytes * 1024 * 1024));
        const std::vector<std::string> split = inLinesOf80(text);
        const int runs = megabytes >= 10 ? 1 : 3;
        print("editor", megabytes, inEditor(editor, {text}, runs), inEditor(editor, split, runs));
        print("window", megabytes, inWindow({text}, runs), inWindow(split, runs));
    }
    return 0;
}
