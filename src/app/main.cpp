#include "window/tfrmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));

    quillary::TfrmMain frmMain;
    frmMain.show();
    QApplication::exec();
    return 0;
}
