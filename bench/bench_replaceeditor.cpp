// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All in the real window's find bar while the editor holds a big
// section whose every line has a match (the editor's own text, most of it
// outside its window as bytes; a million lines in 100 MB), against finding
// the same matches in the same run (typing the word into the find field).
// Sizes in megabytes may be given as arguments; the default is 10 100.
#include "bigsection.h"
#include "sizes.h"
#include "timing.h"
#include "document/notedocument.h"
#include "editor/noteeditor.h"
#include "window/findbar.h"
#include "window/tfrmmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <string>
#include <vector>

using namespace quillary;

int main(int argc, char **argv)
{
    BigSectionWindow big(argc, argv);
    TfrmMain &window = big.window;
    NoteEditor *editor = big.editor;
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {10, 100});
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("findField"));
    auto *replacement = window.findChild<QLineEdit *>(QStringLiteral("replaceField"));
    auto *replaceAll = window.findChild<QAbstractButton *>(QStringLiteral("replaceAll"));
    auto *said = window.findChild<QLabel *>(QStringLiteral("replaceStatus"));
    auto *bar = window.findChild<FindBar *>(QStringLiteral("findBar"));

    std::printf("%6s %9s | %9s | %11s %7s | %s\n", "MB", "lines", "find ms", "replace ms", "ratio", "the bar says");
    for (const double megabytes : sizes) {
        const std::vector<std::string> lines = bigSectionLines(std::size_t(megabytes * 1e6), "quillet");
        window.document().newDocument();
        editor->appendLines(lines);
        QApplication::processEvents();
        bar->openReplace();
        replacement->setText(QStringLiteral("notelet"));
        const double find = bestMs(1, [&] { field->setText(QStringLiteral("quillet")); });
        const double replace = bestMs(1, [&] { replaceAll->click(); });
        std::printf("%6.0f %9zu | %9.1f | %11.1f %7.2f | %s\n", megabytes, lines.size(), find, replace,
                    replace / find, qPrintable(said->text()));
        std::fflush(stdout);
        field->clear();
    }
    return 0;
}
