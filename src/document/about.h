// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillary {

// What the About box says, line by line.
struct AboutText {
    std::string caption;
    std::string version; // the first line of --version
    std::string summary;
    std::string copyright;
    std::string licence;
};

AboutText aboutQuillary();

} // namespace quillary
