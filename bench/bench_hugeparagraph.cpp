// SPDX-License-Identifier: GPL-3.0-or-later
// Times the keys typed in the middle of one huge paragraph, of words and of
// letters without a blank, in the editor shown at its size in the window:
// a letter, Backspace, and Return (undone afterwards, untimed). Each is
// measured against the same key in a paragraph of 1 000 bytes, in the same
// run; events are processed after each key, so Qt lays out and paints what
// the key changed. A key that lays out only what it changed keeps the ratio
// near 1 at every size. Sizes in megabytes may be given as arguments; the
// default is 1 5 50 (at 50 MB a key takes minutes while it lays out its
// whole paragraph).
#include "paragraphof.h"
#include "sizes.h"
#include "timing.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

#include <cstdio>
#include <string>
#include <utility>

using namespace quillary;

namespace {

void sendKey(NoteEditor &editor, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&editor, &press);
    QApplication::sendEvent(&editor, &release);
    QApplication::processEvents(); // and painted
}

// The best of up to three tries, fewer when one takes seconds.
double keyMs(const std::function<void()> &prepare, const std::function<void()> &key)
{
    double best = 1e18;
    double spent = 0;
    for (int i = 0; i < 3 && spent < 2000; ++i) {
        const double ms = bestMs(1, prepare, key);
        best = std::min(best, ms);
        spent += ms;
    }
    return best;
}

struct KeyTimes {
    double letter = 0;
    double backspace = 0;
    double enter = 0;
};

KeyTimes timeKeys(NoteEditor &editor, const std::string &paragraph)
{
    editor.clearText();
    editor.appendLines({paragraph});
    QApplication::processEvents();
    const QTextBlock block = editor.paragraphBlock(0);
    QTextCursor middle(block);
    middle.setPosition(block.position() + block.length() / 2);
    editor.setTextCursor(middle);
    QApplication::processEvents();
    KeyTimes times;
    times.letter = keyMs([] {}, [&] { sendKey(editor, Qt::Key_X, QStringLiteral("x")); });
    times.backspace = keyMs([] {}, [&] { sendKey(editor, Qt::Key_Backspace, {}); });
    bool typed = false;
    const auto undoReturn = [&] {
        if (std::exchange(typed, true))
            sendKey(editor, Qt::Key_Z, {}, Qt::ControlModifier);
    };
    times.enter = keyMs(undoReturn, [&] { sendKey(editor, Qt::Key_Return, QStringLiteral("\r")); });
    editor.clearText();
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {1, 5, 50});

    NoteEditor editor;
    editor.resize(562, 424); // the editor's size in the window
    editor.show();
    QApplication::processEvents();

    std::printf("%8s %-7s | %10s %7s | %10s %7s | %10s %7s\n", "MB", "text", "key ms", "ratio", "bksp ms", "ratio",
                "return ms", "ratio");
    for (const bool words : {true, false}) {
        const KeyTimes base = timeKeys(editor, paragraphOf(1000, words));
        std::printf("%8s %-7s | %10.2f %7s | %10.2f %7s | %10.2f %7s\n", "1000 B", words ? "words" : "letters",
                    base.letter, "", base.backspace, "", base.enter, "");
        std::fflush(stdout);
        for (const double megabytes : sizes) {
            const KeyTimes huge = timeKeys(editor, paragraphOf(size_t(megabytes * 1024 * 1024), words));
            std::printf("%8.2f %-7s | %10.1f %7.1f | %10.1f %7.1f | %10.1f %7.1f\n", megabytes,
                        words ? "words" : "letters", huge.letter, huge.letter / base.letter, huge.backspace,
                        huge.backspace / base.backspace, huge.enter, huge.enter / base.enter);
            std::fflush(stdout);
        }
    }
    return 0;
}
