// SPDX-License-Identifier: GPL-3.0-or-later
// Times one typed key in the middle of one paragraph of N megabytes, of
// words and of letters without a blank, in the editor and in a bare
// QPlainTextEdit, against the same key in the same bytes as lines of 80, in
// the same run. A key that lays out only what it changed keeps the ratio
// near 1 at every size; one that lays out the whole paragraph grows with N.
// Sizes in megabytes may be given as arguments; the default is 0.25 1.
#include "linesof80.h"
#include "paragraphof.h"
#include "sizes.h"
#include "timing.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

#include <cstdio>
#include <string>
#include <vector>

using namespace quillary;

namespace {

void typeKey(QPlainTextEdit &editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &press);
    QApplication::sendEvent(&editor, &release);
    QApplication::processEvents(); // and painted
}

// The best of three keys typed in the middle of the text, the caret put there first.
double keyInNoteEditor(NoteEditor &editor, const std::vector<std::string> &lines)
{
    editor.clearText();
    editor.appendLines(lines);
    QApplication::processEvents();
    const int paragraph = int(lines.size() / 2);
    QTextBlock block = editor.paragraphBlock(paragraph);
    QTextCursor middle(block);
    middle.setPosition(block.position() + block.length() / 2);
    editor.setTextCursor(middle);
    QApplication::processEvents();
    return bestMs(3, [&] { typeKey(editor); });
}

double keyInBareEditor(QPlainTextEdit &editor, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text.append(line).push_back('\n');
    editor.setPlainText(QString::fromStdString(text));
    QApplication::processEvents();
    QTextCursor middle(editor.document());
    middle.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(middle);
    QApplication::processEvents();
    return bestMs(3, [&] { typeKey(editor); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {0.25, 1});

    NoteEditor noteEditor;
    QPlainTextEdit bare;
    for (QPlainTextEdit *editor : {static_cast<QPlainTextEdit *>(&noteEditor), &bare}) {
        editor->resize(562, 424); // the editor's size in the window
        editor->show();
    }
    QApplication::processEvents();

    std::printf("%8s %-7s | %10s %10s %7s | %10s %10s %7s\n", "MB", "text", "editor ms", "in 80s", "ratio",
                "bare ms", "in 80s", "ratio");
    for (const double megabytes : sizes) {
        for (const bool words : {true, false}) {
            const std::string paragraph = paragraphOf(size_t(megabytes * 1024 * 1024), words);
            const std::vector<std::string> split = inLinesOf80(paragraph);
            const double editorOne = keyInNoteEditor(noteEditor, {paragraph});
            const double editorSplit = keyInNoteEditor(noteEditor, split);
            noteEditor.clearText();
            const double bareOne = keyInBareEditor(bare, {paragraph});
            const double bareSplit = keyInBareEditor(bare, split);
            bare.clear();
            std::printf("%8.2f %-7s | %10.1f %10.1f %7.1f | %10.1f %10.1f %7.1f\n", megabytes,
                        words ? "words" : "letters", editorOne, editorSplit, editorOne / editorSplit, bareOne,
                        bareSplit, bareOne / bareSplit);
            std::fflush(stdout);
        }
    }
    return 0;
}
