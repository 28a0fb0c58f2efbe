// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/commandline.h"
#include "document/notefileio.h"
#include "fileio/ioerror.h"
#include "window/notepages.h"
#include "document/mergedriver.h"
#include "window/outofmemory.h"
#include "window/terminationsignals.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace {

bool pathExists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

void runWindow(quillary::GuardedApplication &application, const quillary::CommandLine &commandLine)
{
    quillary::WindowOptions options;
    options.fileArgument = commandLine.fileArgument;
    options.installedBinDir = QUILLARY_INSTALLED_BINDIR;
    quillary::TfrmMain frmMain(options);
    application.setOutOfMemoryHandler([&frmMain] { frmMain.tellOutOfMemory(); });
    // Ending by a signal or with the session asks nothing, so unsaved work
    // is kept for the next start to offer.
    quillary::TerminationSignals termination;
    QObject::connect(&termination, &quillary::TerminationSignals::received, &frmMain, [&frmMain] {
        frmMain.keepForRecoveryNow();
        QApplication::exit(0);
    });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &frmMain,
                     [&frmMain] { frmMain.keepForRecoveryNow(); });
    QObject::connect(&application, &QGuiApplication::saveStateRequest, &frmMain,
                     [&frmMain] { frmMain.keepForRecoveryNow(); });
    frmMain.show();
    QApplication::exec();
    application.setOutOfMemoryHandler({});
}

// Qt's own notes about the session (such as a missing runtime folder on a
// server) are no concern of an export: only its errors reach stderr.
void keepSeriousMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Writes the note named on the command line in the format asked, with no
// window and no display: a PDF is laid out on Qt's offscreen platform.
int exportFromCommandLine(int argc, char **argv, const quillary::CommandLine &commandLine)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepSeriousMessages);
    QGuiApplication application(argc, argv);
    try {
        const quillary::SectionList sections = quillary::readNoteFile(commandLine.fileArgument);
        quillary::exportNote(commandLine.exportFormat,
                             {quillary::exportTitle(commandLine.fileArgument, commandLine.exportOutput), sections},
                             commandLine.exportOutput);
    } catch (const std::exception &error) {
        // The error box's text, on the error stream.
        std::fputs(("quillary: " + quillary::errorBoxText(error.what()) + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before QApplication, which aborts where there is no display:
    // help, the version, a mistyped option and git's merge driver need none.
    const quillary::CommandLine commandLine = quillary::parseCommandLine(argc, argv, pathExists);
    // Past a file size limit a write then fails with EFBIG, which the save or
    // the export reports, instead of the signal killing the program with the
    // note unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (commandLine.action) {
    case quillary::StartAction::PrintHelp:
        std::fputs(quillary::usageText().c_str(), stdout);
        return 0;
    case quillary::StartAction::PrintVersion:
        std::fputs(quillary::versionText(QUILLARY_VERSION).c_str(), stdout);
        return 0;
    case quillary::StartAction::RejectOption:
        std::fputs(quillary::rejectionText(commandLine.rejectedOption).c_str(), stderr);
        return 2;
    case quillary::StartAction::RejectExport:
        std::fputs(quillary::exportRejectionText().c_str(), stderr);
        return 2;
    case quillary::StartAction::ExportNote:
        return exportFromCommandLine(argc, argv, commandLine);
    case quillary::StartAction::MergeNotes: {
        std::string report;
        const int code = quillary::runMergeDriver(commandLine.mergeFiles, report);
        std::fputs(report.c_str(), stderr);
        return code;
    }
    case quillary::StartAction::OpenWindow:
        break;
    }

    quillary::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLARY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLARY_APP_ID));
    try {
        runWindow(application, commandLine);
    } catch (const std::bad_alloc &) {
        // Out of memory outside any event: building the window, or at its end.
        application.outOfMemory();
    }
    return 0;
}
