// Times recovery snapshots against a plain safe save of the same note, in
// the same run: the file alone for notes of 1, 10 and 100 MB, and the whole
// snapshot the window takes (editor text included) of a 10 MB section. Then
// typing into a 100 000-line section with snapshots on and off. Best of
// several runs; the snapshots go to a temporary state folder.
#include "document/notefileio.h"
#include "document/recoveryfolder.h"
#include "timing.h"
#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>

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

// Sends `count` key presses and releases of "a" to the editor, as typing would.
void typeKeys(QWidget *editor, int count)
{
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &release);
    }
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
        window.show();
        QApplication::processEvents();
        auto *editor = window.findChild<NoteEditor *>(QStringLiteral("txtMain"));
        typeKeys(editor, 1); // unaccepted: there is something to keep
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
        window.show();
        QApplication::processEvents();
        auto *editor = window.findChild<NoteEditor *>(QStringLiteral("txtMain"));
        editor->setFocus();
        perKey[on ? 1 : 0] = bestMs(5, [&] { typeKeys(editor, 200); }) / 200;
        // The pause after typing: the snapshot the timer then writes.
        if (on)
            window.keepForRecoveryNow();
    }
    std::printf("%12.3f %12.3f %6.2f\n", perKey[0], perKey[1], perKey[1] / perKey[0]);
    return 0;
}
