// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/toolbarbutton.h"

#include "window/artwork.h"

#include <QToolBar>
#include <QToolButton>

namespace quillary {

// Creates a toolbar button, owned by the toolbar, with its picture, hint and fixed size. Texts are
// read as Latin-1, so UTF-8 characters beyond ASCII would show wrongly.
QToolButton *makeToolbarButton(QToolBar *toolBar, const char *name, const char *picture, const char *hint)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    showToolbarPicture(button, QLatin1String(picture));
    button->setToolTip(QLatin1String(hint));
    button->setAccessibleName(QLatin1String(hint));
    button->setAutoRaise(true); // flat: the edge shows only under the mouse
    button->setFixedSize(23, 22);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace quillary
