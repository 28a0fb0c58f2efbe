// SPDX-License-Identifier: GPL-3.0-or-later
// Times loading and accepting sections of 1 000, 10 000 and 100 000 lines
// of about 80 characters in the real window, next to what Qt itself needs
// for the same text: setPlainText for loading, and a plain QTextLayout wrap
// at the editor's width for accepting. Best of several runs.
#include "document/notefileio.h"
#include "scratchfolders.h"
#include "shownwindow.h"
#include "timing.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextLayout>

#include <cstdio>
#include <functional>

using namespace quillary;

namespace {

std::vector<std::string> makeLines(int count)
{
    static const char *words[] = {"note", "section", "quill", "paper", "editor", "line", "text", "accept"};
    std::vector<std::string> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string line;
        for (int w = 0; line.size() < 80; ++w)
            line += std::string(words[(i + w * 3) % 8]) + ' ';
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const ScratchFolders scratch;
    TfrmMain window(scratch.windowOptions());
    NoteEditor *editor = showWindow(window);
    QPlainTextEdit plain;
    plain.setFont(editor->font());
    plain.resize(editor->size());
    plain.show();
    QApplication::processEvents();

    std::printf("%8s | %10s %10s %6s | %10s %10s %6s\n", "lines", "load ms", "setPlain", "ratio", "accept ms",
                "wrap ms", "ratio");
    for (int count : {1000, 10000, 100000}) {
        const int runs = count >= 100000 ? 3 : 15;
        const std::vector<std::string> lines = makeLines(count);
        QString text;
        for (const std::string &line : lines)
            text += QString::fromStdString(line) + QLatin1Char('\n');

        // Accepting: the editor holds the text, the section takes its lines.
        const double accept = bestMs(runs, [&] { editor->setPlainText(text); },
                                     [&] { window.document().acceptSection(); });
        const int width = editor->document()->textWidth() > 0 ? int(editor->document()->textWidth())
                                                              : editor->viewport()->width();
        const double wrap = bestMs(runs, [] {}, [&] {
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            for (const std::string &line : lines) {
                QTextLayout layout(QString::fromStdString(line), editor->font());
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
                    l.setLineWidth(width);
                layout.endLayout();
            }
        });

        // Loading: the section's lines go back into the editor.
        const double load = bestMs(runs, [] {}, [&] { window.document().loadSection(0); });
        const double setPlain = bestMs(runs, [&] { plain.clear(); }, [&] { plain.setPlainText(text); });

        std::printf("%8d | %10.1f %10.1f %6.2f | %10.1f %10.1f %6.2f\n", count, load, setPlain, load / setPlain,
                    accept, wrap, accept / wrap);

        if (count == 100000) {
            // Opening a note whose first section is this big: reading, parsing and loading.
            QTemporaryDir dir;
            const std::string file = dir.filePath(QStringLiteral("big.qlet")).toStdString();
            saveNoteFile(file, {TSection{"big", lines}});
            const double open = bestMs(runs, [] {}, [&] { window.document().openDocument(file); });
            std::printf("open of a note whose first section has %d lines: %.1f ms, %.2f x setPlainText\n", count,
                        open, open / setPlain);
        }
    }
    return 0;
}
