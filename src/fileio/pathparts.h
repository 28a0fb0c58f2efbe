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

} // namespace quillary
