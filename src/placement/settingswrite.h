// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/inifile.h"

#include <functional>
#include <string>

namespace quillary {

// Writes the settings file at `path` through `write`, read again first:
// another window of the program may have written since. A file that cannot
// be written is told on the error stream, naming `what`, and the program
// goes on with the settings it has.
void keepInSettingsFile(const std::string &path, const char *what, const std::function<void(IniFile &)> &write);

} // namespace quillary
