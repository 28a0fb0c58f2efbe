// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/settingswrite.h"

#include <cstdio>
#include <exception>

namespace quillary {

// Opens the settings file afresh, lets the caller's `write` change it and flushes it; a standard
// exception from these steps ends as a message.
void keepInSettingsFile(const std::string &path, const char *what, const std::function<void(IniFile &)> &write)
{
    try {
        IniFile file(path);
        write(file);
        file.flush();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quillary: %s not kept: %s\n", what, error.what());
    }
}

} // namespace quillary
