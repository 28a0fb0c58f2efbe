// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillary {

// The longest title handed to the window system, in UTF-16 units. X11 takes
// a window's title in one request of at most 16 MiB and drops the whole
// connection beyond it; long before that a title bar can show nothing more.
inline constexpr int kLongestWindowTitle = 1024;

// `title` as the window system gets it: whole when it is short enough,
// otherwise its start and its end around "…", so the file name at the front
// and the marks at the back stay in sight.
QString titleForWindowSystem(const QString &title);

} // namespace quillary
