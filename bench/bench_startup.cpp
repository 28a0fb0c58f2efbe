// SPDX-License-Identifier: GPL-3.0-or-later
// Times building and first showing the main window with a new note, next to
// a bare window holding a list and a plain-text editor, in the same process:
// the first time (what a user waits for at start) and the best of several.
// Offscreen, no display needed.
#include "scratchfolders.h"
#include "timing.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const ScratchFolders scratch;
    const int runs = 10;

    const Timing bare = timeRuns(runs, [] {}, [] {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(new QListWidget);
        layout->addWidget(new QPlainTextEdit);
        window.resize(688, 453);
        window.show();
        QApplication::processEvents();
    });
    const Timing quillary = timeRuns(runs, [] {}, [&scratch] {
        quillary::TfrmMain window(scratch.windowOptions());
        window.show();
        QApplication::processEvents();
    });
    std::printf("%-26s %9s %9s\n", "", "first ms", "best ms");
    std::printf("%-26s %9.1f %9.1f\n", "bare list + editor window", bare.first, bare.best);
    std::printf("%-26s %9.1f %9.1f\n", "main window, new note", quillary.first, quillary.best);
    std::printf("%-26s %9.2f %9.2f\n", "ratio", quillary.first / bare.first, quillary.best / bare.best);
    return 0;
}
