// SPDX-License-Identifier: GPL-3.0-or-later
// Typing in the middle of a 100 000-line section with spell checking on,
// misspelt words underlined in view, against the same keys with it off, in
// the same run: the time per key (each sent, handled and painted) and the
// ratio, which should stay near 1; processor time of the window's thread,
// which the machine's other work does not stretch. Also times the check a
// pause in typing runs over the text in view. Needs the en_US dictionary;
// no display.
#include "editor/noteeditor.h"
#include "editor/spellcheck.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace quillary;

namespace {

constexpr int lineCount = 100000;
constexpr int keysPerRound = 200;

// Lines of prose with a misspelt word in every third one.
std::vector<std::string> sectionText()
{
    static const char *const words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog",
                                        "while", "writing", "notes", "about", "sections", "and", "speling"};
    std::vector<std::string> lines;
    lines.reserve(lineCount);
    unsigned seed = 1;
    for (int i = 0; i < lineCount; ++i) {
        std::string line;
        while (line.size() < 60) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = (seed >> 16) % 14u;
            line.append(words[i % 3 == 0 && line.size() > 30 ? 14 : pick]).push_back(' ');
        }
        lines.push_back(line);
    }
    return lines;
}

// Puts the caret inside paragraph `paragraph`, in the middle of the view.
void placeCaret(NoteEditor &editor, int paragraph)
{
    const QTextBlock block = editor.paragraphBlock(paragraph);
    QTextCursor caret(block);
    caret.setPosition(block.position() + 30);
    editor.setTextCursor(caret);
    editor.centerCursor();
    QApplication::processEvents();
}

// The processor time of this thread, in milliseconds: on a machine shared
// with other work, wall time mostly measures the others.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The processor time per key of `keys` keys typed into paragraph
// `paragraph`, which no key has touched before, in milliseconds.
double perKeyMs(NoteEditor &editor, SpellCheck &check, bool checking, int paragraph, int keys)
{
    static const QString typed = QStringLiteral("several words of text typed ");
    placeCaret(editor, paragraph);
    check.setEnabled(checking); // and the view underlined at once, as after a pause
    QApplication::processEvents(); // and painted so
    const double start = threadCpuMs();
    for (int i = 0; i < keys; ++i) {
        const QString text = typed.mid(i % typed.size(), 1);
        const int key = text == QLatin1String(" ") ? Qt::Key_Space : Qt::Key_A + (text[0].unicode() - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
        QApplication::processEvents(); // and painted
    }
    return (threadCpuMs() - start) / keys;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Enchant's personal word lists of the run, never the user's.
    QTemporaryDir enchantConfig;
    qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(enchantConfig.path()));
    QApplication application(argc, argv);

    NoteEditor editor;
    auto *check = new SpellCheck(&editor);
    check->setLanguage("en_US");
    if (!check->hasDictionary()) {
        std::fprintf(stderr, "bench_spelltyping: no en_US dictionary installed\n");
        return 1;
    }
    editor.resize(562, 424); // the editor's size in the window
    editor.show();
    editor.appendLines(sectionText());
    QApplication::processEvents();
    placeCaret(editor, lineCount / 2);
    // The first check asks the dictionary about every word in view; later
    // ones find most of them known.
    double start = threadCpuMs();
    check->setEnabled(true);
    const double first = threadCpuMs() - start;
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
        start = threadCpuMs();
        check->checkView();
        best = std::min(best, threadCpuMs() - start);
    }
    const std::size_t underlined = editor.underlined().size();

    std::printf("%d lines, %d keys a round; the pause's check of the view: first %.2f ms, then %.2f ms "
                "(%zu words underlined)\n",
                lineCount, keysPerRound, first, best, underlined);
    std::printf("%6s | %12s %12s %7s   (processor ms per key)\n", "round", "off", "on", "ratio");
    // Rounds alternate, so that a busy moment of the machine falls on both
    // sides alike, each typing into a fresh paragraph of the same length; a
    // first round warms up and is not counted.
    constexpr int rounds = 5;
    double offTotal = 0;
    double onTotal = 0;
    double offBest = 1e18;
    double onBest = 1e18;
    for (int round = 0; round <= rounds; ++round) {
        const int paragraph = lineCount / 2 + 4 * round;
        const double off = perKeyMs(editor, *check, false, paragraph, keysPerRound);
        const double on = perKeyMs(editor, *check, true, paragraph + 2, keysPerRound);
        if (round == 0)
            continue;
        offTotal += off;
        onTotal += on;
        offBest = std::min(offBest, off);
        onBest = std::min(onBest, on);
        std::printf("%6d | %12.3f %12.3f %7.2f\n", round, off, on, on / off);
        std::fflush(stdout);
    }
    std::printf("%6s | %12.3f %12.3f %7.2f\n", "mean", offTotal / rounds, onTotal / rounds, onTotal / offTotal);
    std::printf("%6s | %12.3f %12.3f %7.2f\n", "best", offBest, onBest, onBest / offBest);
    return 0;
}
