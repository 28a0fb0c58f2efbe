// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillary {

// The folder part of `path` as dirname(3) gives it: "." for a bare name,
// "/" for a name in the root folder.
std::string folderOf(std::string path);

// `path` without the '/' at its end, but for the root folder itself.
std::string withoutTrailingSlashes(std::string path);

// What follows the last '/' of `path`.
std::string baseNameOf(const std::string &path);

// Where the extension of the file name `name` starts: at its last '.', or
// at its end when it has none (a leading '.' marks a hidden name, not an
// extension).
std::size_t extensionStart(const std::string &name);

} // namespace quillary
