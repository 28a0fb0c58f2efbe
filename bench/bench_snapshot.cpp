// SPDX-License-Identifier: GPL-3.0-or-later
// Times recovery snapshots against a plain safe save of the same note, in
// the same run: the file alone for notes of 1, 10 and 100 MB, and the whole
// snapshot the window takes (editor text included) of a 10 MB section. Then
// typing into a 100 000-line section with snapshots on and off. Best of
// several runs; the snapshots go to a temporary state folder. Last, what the
// window's thread goes through for the snapshot after a keystroke in a
// section of each size named on the command line (default 10 and 100 MB):
// the longest it leaves a 1 ms timer unserved once the pause is over (and,
// apart, before: the keystroke's own work), next to a plain save, and
// what discarding a snapshot still being written costs it (its file's
// removal included), and a bare fork of the process with its reaping.
//   bench_snapshot [megabytes...]
#include "document/notefileio.h"
#include "document/recoveryfolder.h"
#include "shownwindow.h"
#include "sizes.h"
#include "timing.h"
#include "typekeys.h"
#include "window/recoverykeeper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace quillary;

namespace {

// Sections of 1 000 lines of about 100 bytes, `megabytes` in all.
SectionList makeNote(int megabytes)
{
    const std::string line(99, 'x');
    const std::size_t lines = std::size_t(megabytes) * 1000 * 1000 / 100;
    SectionList note;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i % 1000 == 0)
            note.push_back(TSection{"section " + std::to_string(i / 1000), {}});
        note.back().Lines.push_back(line);
    }
    return note;
}

struct Pause {
    double keyGapMs = 0;     // the longest the event loop went without a tick before the pause ended
    double longestGapMs = 0; // the same from then on: the snapshot's
    double keptMs = 0;       // from the keystroke until the snapshot was complete
};

// Types a key and runs the event loop, with a timer ticking every
// millisecond, until `snapshot` holds the snapshot the pause writes, and a
// little longer for whatever ends it.
Pause pauseAfterKey(QWidget *editor, const std::string &snapshot, double pauseMs)
{
    std::filesystem::remove(snapshot);
    typeKeys(editor, 1, BetweenKeys::Nothing);
    QElapsedTimer clock;
    clock.start();
    double last = 0;
    Pause pause;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        double &longest = now < pauseMs ? pause.keyGapMs : pause.longestGapMs;
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (!std::filesystem::exists(snapshot))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    pause.keptMs = double(clock.nsecsElapsed()) / 1e6;
    while (double(clock.nsecsElapsed()) / 1e6 < pause.keptMs + 200)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return pause;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    QApplication application(argc, argv);
    const std::string folder = scratch.path().toStdString();

    std::printf("snapshot file against a safe save of the same note\n");
    std::printf("%6s | %10s %12s %6s\n", "MB", "save ms", "snapshot ms", "ratio");
    for (const int megabytes : {1, 10, 100}) {
        const SectionList note = makeNote(megabytes);
        NoteState state;
        state.fileName = folder + "/note.qlet";
        state.editorText = note.front().Lines;
        state.selectedSection = state.loadedSection = 0;
        const int runs = megabytes >= 100 ? 5 : 9;
        const std::string snapshotPath = folder + "/note.snapshot";
        // Taken in turns, so that the disk's own moods fall on both alike.
        double save = 1e18, snapshot = 1e18;
        for (int run = 0; run < runs; ++run) {
            save = std::min(save, bestMs(1, [&] { saveNoteFile(folder + "/note.qlet", note); }));
            snapshot = std::min(snapshot, bestMs(1, [&] { writeSnapshotFile(snapshotPath, state, note); }));
        }
        std::printf("%6d | %10.1f %12.1f %6.2f\n", megabytes, save, snapshot, snapshot / save);
    }

    // One section of 100 000 lines of about 100 bytes: 10 MB in the editor.
    const std::string notePath = folder + "/typing.qlet";
    saveNoteFile(notePath, {TSection{"big", std::vector<std::string>(100000, std::string(99, 'x'))}});

    std::printf("\nthe window's snapshot of a 100 000-line (10 MB) section, editor text included\n");
    {
        WindowOptions options;
        options.fileArgument = notePath;
        options.iniFileName = folder + "/quillbox.ini";
        TfrmMain window(options);
        NoteEditor *editor = showWindow(window);
        typeKeys(editor, 1, BetweenKeys::Nothing); // unaccepted: there is something to keep
        const double save = bestMs(3, [&] { saveNoteFile(notePath, window.document().sections()); });
        const double snapshot = bestMs(3, [&] { window.keepForRecoveryNow(); });
        std::printf("%10s %12s %6s\n", "save ms", "snapshot ms", "ratio");
        std::printf("%10.1f %12.1f %6.2f\n", save, snapshot, snapshot / save);
    }

    std::printf("\ntyping 200 keys into a 100 000-line section\n");
    std::printf("%12s %12s %6s\n", "off ms/key", "on ms/key", "ratio");
    double perKey[2] = {0, 0};
    for (const bool on : {false, true}) {
        WindowOptions options;
        options.fileArgument = notePath;
        options.iniFileName = folder + "/quillbox.ini";
        options.recoveryDelayMs = on ? 2000 : -1;
        TfrmMain window(options);
        NoteEditor *editor = showWindow(window);
        editor->setFocus();
        perKey[on ? 1 : 0] = bestMs(5, [&] { typeKeys(editor, 200, BetweenKeys::Nothing); }) / 200;
        // The pause after typing: the snapshot the timer then writes.
        if (on)
            window.keepForRecoveryNow();
    }
    std::printf("%12.3f %12.3f %6.2f\n", perKey[0], perKey[1], perKey[1] / perKey[0]);

    std::printf("\nthe window's thread during the snapshot after a keystroke (pause 100 ms):\n"
                "the worst gaps (before the pause ends: the key's; after: the snapshot's) and the best\n"
                "time until kept of 3\n");
    std::printf("%6s | %10s %10s %14s %12s %10s %10s %14s\n", "MB", "save ms", "key gap ms", "longest gap ms", "gap / save", "kept ms",
                "discard ms", "fork+reap ms");
    for (const double megabytes : sizesFromArguments(argc, argv, {10, 100})) {
        const std::string bigPath = folder + "/big.qlet";
        saveNoteFile(bigPath, {TSection{"big", std::vector<std::string>(std::size_t(megabytes * 10000),
                                                                        std::string(99, 'x'))}});
        WindowOptions options;
        options.fileArgument = bigPath;
        options.iniFileName = folder + "/quillbox.ini";
        options.recoveryDelayMs = 100;
        TfrmMain window(options);
        NoteEditor *editor = showWindow(window);
        editor->setFocus();
        const double save = bestMs(3, [&] { saveNoteFile(bigPath, window.document().sections()); });
        const std::string snapshot = recoveryFolder() + "/" + snapshotFileName(thisInstance());
        Pause worst;
        worst.keptMs = 1e18;
        for (int run = 0; run < 3; ++run) {
            const Pause pause = pauseAfterKey(editor, snapshot, options.recoveryDelayMs);
            worst.keyGapMs = std::max(worst.keyGapMs, pause.keyGapMs);
            worst.longestGapMs = std::max(worst.longestGapMs, pause.longestGapMs);
            worst.keptMs = std::min(worst.keptMs, pause.keptMs);
        }
        // A save or a close while the copy is at work: ending it is the window's.
        auto *keeper = window.findChild<RecoveryKeeper *>();
        typeKeys(editor, 1, BetweenKeys::Nothing);
        while (!keeper->writing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double discard = bestMs(1, [&] { keeper->discard(); });
        // What the copy costs by itself: a fork of this process, whose child leaves at once.
        const double fork = bestMs(3, [] {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(0);
            ::waitpid(child, nullptr, 0);
        });
        std::printf("%6.0f | %10.1f %10.1f %14.1f %12.2f %10.1f %10.1f %14.1f\n", megabytes, save, worst.keyGapMs,
                    worst.longestGapMs, worst.longestGapMs / save, worst.keptMs, discard, fork);
    }
    return 0;
}
