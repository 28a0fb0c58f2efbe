// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillary {

// Moves the file at `path` into the user's trash as file managers do, so it
// can be restored from there: $XDG_DATA_HOME/Trash (by default
// ~/.local/share/Trash), with its "files" and "info" folders made (0700)
// when missing. The record of where it came from and when, in
// info/<name>.trashinfo, is written first and claims the name; then the
// file is renamed into files/<name>. A file on another file system than the
// trash is refused (EXDEV), never copied and deleted. Returns the file's
// path in the trash; throws IoError, leaving the file where it was.
std::string moveToTrash(const std::string &path);

} // namespace quillary
