// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/filedescriptor.h"

#include <string>
#include <sys/stat.h>

namespace quillary {

// A note or settings file must be a regular file (a symbolic link to one is
// fine): a FIFO blocks in open() or write(), a device reads without end.
// Anything else is refused with EISDIR for a folder and EINVAL otherwise,
// before a byte is read or written.

// Throws IoError for `path` unless `st` describes a regular file.
void requireRegularFile(const struct stat &st, const std::string &path);

// Opens `name` relative to the open folder `folder` (AT_FDCWD: the current
// one) without waiting on a FIFO, refuses anything but a regular file, and
// stores its status in `st`. `path` names the file in errors.
Fd openRegularFile(int folder, const std::string &name, int flags, const std::string &path, struct stat &st);

} // namespace quillary
