#include "document/commandline.h"
#include "window/tfrmmain.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // Past a file size limit a write then fails with EFBIG, which the save
    // reports, instead of the signal killing the program with the note unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    quillary::WindowOptions options;
    // QApplication has taken its own options out of argv by now.
    options.fileArgument = quillary::argumentFromArgv(argc, argv);
    quillary::TfrmMain frmMain(options);
    frmMain.show();
    QApplication::exec();
    return 0;
}
