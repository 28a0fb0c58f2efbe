// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace quillary {

// The frame that the window manager will draw around `window` in the normal
// state, asked of it before the window is first mapped (the EWMH
// _NET_REQUEST_FRAME_EXTENTS message), in the window's own pixels. Nothing
// on a platform other than X11, without a window manager that answers such
// requests, or when no answer comes in time.
std::optional<QMargins> requestFrameExtents(const QWidget &window);

} // namespace quillary
