// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a big note in the real window: time until the window is shown and
// the peak memory, next to a bare QPlainTextEdit given the same text with
// setPlainText, each in a process of its own so the peaks do not mix; then
// the time to scroll from the end to the start by the scroll bar.
//   bench_bignote [megabytes]     (default 100; the case measured at 1000)
// Needs no display (offscreen).
#include "scratchfolders.h"
#include "bignotefile.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

// The peak memory of this process so far, in megabytes.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs in the child: opens `path` one way and prints the milliseconds to
// the shown window and the peak memory then, then the milliseconds to the
// start of the text by the scroll bar.
int child(int argc, char **argv, const std::string &mode, const std::string &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QElapsedTimer timer;
    timer.start();
    if (mode == "window") {
        const ScratchFolders scratch;
        quillary::WindowOptions options = scratch.windowOptions();
        options.fileArgument = path;
        quillary::TfrmMain window(options);
        window.show();
        QCoreApplication::processEvents();
        std::printf("%.0f %.1f\n", timer.nsecsElapsed() / 1e6, peakMb());
        // The bar for the whole text while part of it is outside the editor's window.
        auto *bar = window.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"));
        if (bar->isHidden())
            bar = window.findChild<QPlainTextEdit *>(QStringLiteral("txtMain"))->verticalScrollBar();
        timer.restart();
        bar->setValue(0);
        QCoreApplication::processEvents();
        std::printf("%.0f\n", timer.nsecsElapsed() / 1e6);
    } else {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        QPlainTextEdit editor;
        editor.resize(562, 424);
        editor.setPlainText(QString::fromUtf8(file.readAll()));
        editor.show();
        QCoreApplication::processEvents();
        std::printf("%.0f %.1f\n", timer.nsecsElapsed() / 1e6, peakMb());
        timer.restart();
        editor.verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        std::printf("%.0f\n", timer.nsecsElapsed() / 1e6);
    }
    std::fflush(stdout);
    return 0;
}

struct Measured {
    double ms = 0;
    double peakMb = 0; // when the window is shown
    double toStartMs = 0;
    double peakAfterMb = 0; // after scrolling to the start
};

Measured measure(const char *self, const std::string &mode, const std::string &path)
{
    const std::string output = path + "." + mode + ".out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char *args[] = {self, "--child", mode.c_str(), path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, const_cast<char **>(args), environ) != 0) {
        std::perror("spawn");
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured measured;
    measured.peakAfterMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (std::FILE *in = std::fopen(output.c_str(), "r")) {
        if (std::fscanf(in, "%lf %lf %lf", &measured.ms, &measured.peakMb, &measured.toStartMs) != 3)
            measured.ms = measured.toStartMs = -1;
        std::fclose(in);
    }
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
        return child(argc, argv, argv[2], argv[3]);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillary-bench-bignote";
    std::filesystem::create_directories(folder);
    std::printf("note of %lld MB: time to a shown window and peak memory (resident)\n", megabytes);
    std::printf("%-28s %10s %10s %9s %12s %12s | %12s %12s %12s\n", "case", "window ms", "plain ms", "ratio",
                "window peak", "plain peak", "to start ms", "plain ms", "peak after");
    for (const bool smallFirst : {false, true}) {
        const std::string path = (folder / (smallFirst ? "small-first.qlet" : "one-section.qlet")).string();
        writeBigNote(path, megabytes * 1000 * 1000, smallFirst);
        const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        const Measured window = measure(argv[0], "window", path);
        const Measured plain = measure(argv[0], "plain", path);
        std::printf("%-28s %10.0f %10.0f %9.2f %10.2fx %10.2fx | %12.0f %12.0f %10.2fx\n",
                    smallFirst ? "small first, big second" : "one big section", window.ms, plain.ms,
                    window.ms / plain.ms, window.peakMb / fileMb, plain.peakMb / fileMb, window.toStartMs,
                    plain.toStartMs, window.peakAfterMb / fileMb);
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
