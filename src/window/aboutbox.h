// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/about.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace quillary {

// The About box: the program's icon, the version line, then what it is,
// the copyright and the licence; OK.
std::unique_ptr<QMessageBox> makeAboutBox(const AboutText &about, QWidget *parent);

} // namespace quillary
