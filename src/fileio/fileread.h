// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/progress.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace quillary {

// Both throw IoError when a file step fails, and refuse anything but a
// regular file before reading (regularfile.h). Paths are byte strings used
// as given; a relative one resolves against the current directory at each
// call.

// Hands the bytes of the existing file `path` to `consume` in pieces of at
// most `pieceSize` bytes, until the file ends or `consume` returns false.
// `progress` hears of the start and of every piece consumed; `opened`, of
// the file's status as it was opened, before the first piece.
void readFileInPieces(const std::string &path, std::size_t pieceSize,
                      const std::function<bool(std::string_view)> &consume, const Progress &progress = {},
                      const std::function<void(const struct stat &)> &opened = {});

// All bytes of the existing file `path`.
std::string readWholeFile(const std::string &path);

} // namespace quillary
