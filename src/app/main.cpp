#include "document/commandline.h"
#include "window/tfrmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLARY_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLARY_APP_ID));

    quillary::WindowOptions options;
    // QApplication has taken its own options out of argv by now.
    options.fileArgument = quillary::argumentFromArgv(argc, argv);
    quillary::TfrmMain frmMain(options);
    frmMain.show();
    QApplication::exec();
    return 0;
}
