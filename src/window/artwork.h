#pragma once

#include <QIcon>
#include <QString>

namespace quillary {

// A 16 x 16 toolbar picture from ":/icons/<name>.svg".
QIcon toolbarIcon(const QString &name);

// The yellow note with the red pin, from 16 to 128 pixels.
QIcon applicationIcon();

} // namespace quillary
