// SPDX-License-Identifier: GPL-3.0-or-later
// Typing in the middle of a 100 000-line section with spell checking on,
// misspelt words underlined in view, against the same keys with it off, in
// the same run: the time per key (each sent, handled and painted) and the
// ratio, which should stay near 1. Also times the check a pause in typing
// runs over the text in view. Needs the en_US dictionary; no display.
#include "timing.h"
#include "editor/noteeditor.h"
#include "editor/spellcheck.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>

#include <cstdio>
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

// The time per key of `keys` keys typed at the caret, in milliseconds.
double perKeyMs(NoteEditor &editor, int keys)
{
    static const QString typed = QStringLiteral("several words of text typed ");
    return bestMs(1, [&] {
               for (int i = 0; i < keys; ++i) {
                   const QString text = typed.mid(i % typed.size(), 1);
                   const int key = text == QLatin1String(" ") ? Qt::Key_Space : Qt::Key_A + (text[0].unicode() - 'a');
                   QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                   QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
                   QApplication::sendEvent(&editor, &press);
                   QApplication::sendEvent(&editor, &release);
                   QApplication::processEvents(); // and painted
               }
           })
        / keys;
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
    QTextBlock middle = editor.paragraphBlock(lineCount / 2);
    QTextCursor caret(middle);
    caret.setPosition(middle.position() + 30);
    editor.setTextCursor(caret);
    editor.centerCursor();
    QApplication::processEvents();

    check->setEnabled(true);
    const double checkMs = bestMs(5, [&] { check->checkView(); });
    const std::size_t underlined = editor.underlined().size();

    std::printf("%d lines, %d keys a round; the pause's check of the view: %.2f ms (%zu words underlined)\n",
                lineCount, keysPerRound, checkMs, underlined);
    std::printf("%6s | %12s %12s %7s\n", "round", "off ms/key", "on ms/key", "ratio");
    double offTotal = 0;
    double onTotal = 0;
    for (int round = 1; round <= 3; ++round) {
        check->setEnabled(false);
        const double off = perKeyMs(editor, keysPerRound);
        check->setEnabled(true); // and underlined at once, as after a pause
        const double on = perKeyMs(editor, keysPerRound);
        offTotal += off;
        onTotal += on;
        std::printf("%6d | %12.3f %12.3f %7.2f\n", round, off, on, on / off);
        std::fflush(stdout);
    }
    std::printf("%6s | %12.3f %12.3f %7.2f\n", "all", offTotal / 3, onTotal / 3, onTotal / offTotal);
    return 0;
}
