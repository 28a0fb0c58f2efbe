// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/keylist.h"

#include <memory>

class QDialog;
class QWidget;

namespace quillary {

// The keyboard shortcuts box: each group of keys under where it acts, each
// key beside what it does, in a list that scrolls; Close.
std::unique_ptr<QDialog> makeShortcutsBox(const KeyList &keys, QWidget *parent);

} // namespace quillary
