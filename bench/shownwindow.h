// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>

// Shows `window` and lets it paint once, as a user first sees it; returns
// its editor.
inline quillary::NoteEditor *showWindow(quillary::TfrmMain &window)
{
    window.show();
    QApplication::processEvents();
    return window.findChild<quillary::NoteEditor *>(QStringLiteral("txtMain"));
}
