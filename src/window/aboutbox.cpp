// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/aboutbox.h"

#include "window/artwork.h"
#include "window/windowtitle.h"

#include <QMessageBox>

namespace quillary {

// Builds the About box without running it; the caller owns the box and executes it.
std::unique_ptr<QMessageBox> makeAboutBox(const AboutText &about, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon,
                                             titleForWindowSystem(QString::fromStdString(about.caption)),
                                             QString::fromStdString(about.version), QMessageBox::Ok, parent);
    // Takes the place of the NoIcon given above; 64 is a size applicationIcon() draws itself.
    box->setIconPixmap(applicationIcon().pixmap(64, 64));
    // The texts are the program's own, never markup.
    box->setTextFormat(Qt::PlainText);
    // Blank lines part the three texts, which Qt shows below the version line.
    box->setInformativeText(
        QString::fromStdString(about.summary + "\n\n" + about.copyright + "\n\n" + about.licence));
    return box;
}

} // namespace quillary
