// SPDX-License-Identifier: GPL-3.0-or-later
// Accepting (F4) a big section: the editor's displayed lines of sections of
// 80 to 120 bytes a line, loaded into the real window's editor, next to a
// plain copy of the same lines made in the same run: the first F4 straight
// after the load, the next one after a character typed, and one after the
// editor had the idle time it takes to learn every paragraph's breaks (with
// the event loop's turns meanwhile: the first, the longest of the others,
// how many took over 50 ms). Then laying out paragraphs on one thread
// against two. Sizes in megabytes may be given as arguments; the default is
// 10 100.
#include "bigsection.h"
#include "sizes.h"
#include "timing.h"
#include "editor/displayedbreaks.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace quillary;

int main(int argc, char **argv)
{
    // No recovery snapshot after the character typed: the turns of the
    // event loop measured are the learning's.
    BigSectionWindow big(argc, argv);
    NoteEditor *editor = big.editor;
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {10, 100});
    std::printf("editor viewport %d px wide, font %s %.1f px\n", editor->viewport()->width(),
                qPrintable(QFontInfo(editor->font()).family()), QFontInfo(editor->font()).pointSizeF() * 96 / 72);

    std::printf("%6s %9s %9s | %9s | %9s %9s | %9s %9s | %9s %8s %8s %6s %7s %7s\n", "MB", "lines", "displayed", "copy ms",
                "1st F4 ms", "ratio", "typed ms", "ratio", "idle ms", "1st turn", "turn ms", ">50 ms", "F4 ms", "ratio");
    for (const double megabytes : sizes) {
        const std::vector<std::string> lines = bigSectionLines(std::size_t(megabytes * 1e6));
        std::vector<std::string> copy;
        const double plain = bestMs(3, [&] { copy.clear(); }, [&] { copy = lines; });
        copy = {};
        std::size_t displayed = 0;
        const auto accept = [&] { displayed = editor->lines().size(); };

        editor->appendLines(lines);
        QApplication::processEvents(); // shown, as the user sees it before F4
        const double first = bestMs(1, accept);
        QTextCursor(editor->document()).insertText(QStringLiteral("x"));
        const double typed = bestMs(1, accept);

        editor->clearText();
        editor->appendLines(lines);
        QApplication::processEvents(); // shown, as above
        // The longest the event loop waits for the learning, a turn of it at a time.
        QElapsedTimer idle;
        idle.start();
        std::vector<double> turns;
        while (!editor->knowsDisplayedLines()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            turns.push_back(double(turn.nsecsElapsed()) / 1e6);
        }
        // The first turn may still finish showing the new text; the rest is learning.
        const double firstTurn = turns.empty() ? 0 : turns.front();
        const double longestTurn = turns.size() < 2 ? 0 : *std::max_element(turns.begin() + 1, turns.end());
        const auto slowTurns = std::count_if(turns.begin(), turns.end(), [](double ms) { return ms > 50; });
        const double idleMs = double(idle.nsecsElapsed()) / 1e6;
        const double learnt = bestMs(1, accept);
        std::printf("%6.0f %9zu %9zu | %9.1f | %9.1f %9.1f | %9.1f %9.1f | %9.0f %8.1f %8.1f %6td %7.1f %7.1f\n",
                    megabytes, lines.size(), displayed, plain, first, first / plain, typed, typed / plain, idleMs,
                    firstTurn, longestTurn, slowTurns, learnt, learnt / plain);
        std::fflush(stdout);
        editor->clearText();
    }

    // The layouts alone, over the first 50 000 lines, on one thread and
    // split between two (QTextLayout is reentrant).
    const std::vector<std::string> lines = bigSectionLines(std::size_t(5e6));
    const LayoutSettings settings{editor->document()->defaultFont(), editor->document()->defaultTextOption(),
                                  editor->viewport()->width() - 2 * editor->document()->documentMargin()};
    const auto layOut = [&](std::size_t from, std::size_t to) {
        const LayoutSettings own = settings; // each thread its own copy of the font
        for (std::size_t i = from; i < to; ++i)
            displayedBreaks(lines[i], own);
    };
    const double one = bestMs(3, [&] { layOut(0, lines.size()); });
    const double two = bestMs(3, [&] {
        std::thread other(layOut, lines.size() / 2, lines.size());
        layOut(0, lines.size() / 2);
        other.join();
    });
    std::printf("\nlaying out %zu lines: one thread %.1f ms (%.2f us a line), two threads %.1f ms, speed-up %.2f\n",
                lines.size(), one, one * 1000 / double(lines.size()), two, one / two);
    return 0;
}
