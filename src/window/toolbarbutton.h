// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QToolBar;
class QToolButton;

namespace quillary {

// A flat 23 x 22 button for `toolBar`, not yet placed on it: the picture
// `picture`, the hint `hint`, which is also its name for screen readers, and
// never the focus.
QToolButton *makeToolbarButton(QToolBar *toolBar, const char *name, const char *picture, const char *hint);

} // namespace quillary
