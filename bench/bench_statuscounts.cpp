// SPDX-License-Identifier: GPL-3.0-or-later
// Times a key typed into a big section in the real window with the status
// line shown (the caret's place, the words and characters of the section
// and of the note, refreshed after every key) against the same keys with it
// hidden, in the same run; also what showing it costs (the first time the
// note's sections are counted besides the editor's text, later only that). Counts kept as the text changes
// keep the ratio near 1 at every size; a count of the whole text per key
// grows with it. Sizes in megabytes may be given as arguments; the default
// is 10 100. Needs no display (offscreen).
#include "bignotefile.h"
#include "scratchfolders.h"
#include "shownwindow.h"
#include "sizes.h"
#include "timing.h"
#include "typekeys.h"
#include "window/viewoptions.h"

#include <QApplication>
#include <QTextBlock>

#include <cstdio>

using namespace quillary;

namespace {

constexpr int kKeys = 100;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ScratchFolders scratch;
    QApplication application(argc, argv);
    QTemporaryDir notes;
    const std::string path = notes.filePath(QStringLiteral("big.qlet")).toStdString();

    std::printf("a key typed in the middle of one section that is the whole note, best of 5 runs of %d keys\n", kKeys);
    std::printf("%6s | %12s %12s %7s | %12s %12s\n", "MB", "hidden ms", "shown ms", "ratio", "first show ms",
                "show ms");
    for (const double megabytes : sizesFromArguments(argc, argv, {10, 100})) {
        writeBigNote(path, static_cast<long long>(megabytes * 1024 * 1024));
        WindowOptions options = scratch.windowOptions();
        options.fileArgument = path;
        options.recoveryDelayMs = -1;
        TfrmMain window(options);
        NoteEditor *editor = showWindow(window);
        auto *view = window.findChild<ViewOptions *>();
        editor->setFocus();
        const QTextBlock middle = editor->paragraphBlock(editor->paragraphCount() / 2);
        QTextCursor caret(middle);
        caret.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(caret);
        QApplication::processEvents();

        double hidden = 1e18, shown = 1e18, showingFirst = 0, showing = 1e18;
        // In turns, so that the machine's own moods fall on both alike.
        for (int run = 0; run < 5; ++run) {
            view->setStatusLineShown(false);
            hidden = std::min(hidden, bestMs(1, [&] { typeKeys(editor, kKeys, BetweenKeys::ProcessEvents); }) / kKeys);
            const double show = bestMs(1, [&] {
                view->setStatusLineShown(true);
                QApplication::processEvents();
            });
            if (run == 0)
                showingFirst = show; // the note's sections counted too, not only the editor's text
            showing = std::min(showing, show);
            shown = std::min(shown, bestMs(1, [&] { typeKeys(editor, kKeys, BetweenKeys::ProcessEvents); }) / kKeys);
        }
        std::printf("%6.0f | %12.3f %12.3f %7.2f | %12.1f %12.1f\n", megabytes, hidden, shown, shown / hidden,
                    showingFirst, showing);
        std::fflush(stdout);
        view->setStatusLineShown(false);
    }
    return 0;
}
