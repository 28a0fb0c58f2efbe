// SPDX-License-Identifier: GPL-3.0-or-later
// Replace All in the real window's find bar while the editor holds a big
// section whose every line has a match (the editor's own text, most of it
// outside its window as bytes), against finding the same matches in the
// same run (typing the word into the find field). Sizes in megabytes may
// be given as arguments; the default is 10 100.
#include "scratchfolders.h"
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

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillary;

namespace {

// Lines of 80 to 120 letters and blanks with the word in the middle, the same every run.
std::vector<std::string> makeLines(std::size_t bytes)
{
    std::uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::vector<std::string> lines;
    for (std::size_t total = 0; total < bytes;) {
        std::string line(80 + next() % 41, ' ');
        for (char &c : line) {
            const std::uint32_t r = next() >> 24;
            c = r % 7 == 0 ? ' ' : static_cast<char>('a' + r % 26);
        }
        line.insert(line.size() / 2, " quillet ");
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {10, 100});

    const ScratchFolders scratch;
    WindowOptions options = scratch.windowOptions();
    options.recoveryDelayMs = -1; // a snapshot would copy the whole text meanwhile
    TfrmMain window(options);
    window.show();
    QApplication::processEvents();
    auto *editor = window.findChild<NoteEditor *>(QStringLiteral("txtMain"));
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("findField"));
    auto *replacement = window.findChild<QLineEdit *>(QStringLiteral("replaceField"));
    auto *replaceAll = window.findChild<QAbstractButton *>(QStringLiteral("replaceAll"));
    auto *said = window.findChild<QLabel *>(QStringLiteral("replaceStatus"));
    auto *bar = window.findChild<FindBar *>(QStringLiteral("findBar"));

    std::printf("%6s %9s | %9s | %11s %7s | %s\n", "MB", "lines", "find ms", "replace ms", "ratio", "the bar says");
    for (const double megabytes : sizes) {
        const std::vector<std::string> lines = makeLines(std::size_t(megabytes * 1e6));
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
