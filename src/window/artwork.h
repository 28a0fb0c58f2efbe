// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QColor;
class QPalette;
class QToolButton;

namespace quillary {

// A 16 x 16 toolbar picture from ":/icons/<name>.svg", drawn for `palette`:
// rendered at 1x to 4x so it stays crisp at any device pixel ratio, and
// with its dark ink lightened where the palette's buttons are dark.
QIcon toolbarIcon(const QString &name, const QPalette &palette);

// Gives `button` the toolbar picture `name` and draws it again whenever the
// button's palette changes (a desktop switching to a dark theme, say).
void showToolbarPicture(QToolButton *button, const QString &name);

// How far apart two colours are for the eye: from 1 (the same) to 21
// (black on white), by their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// The yellow note with the red pin, from 16 to 128 pixels.
QIcon applicationIcon();

} // namespace quillary
