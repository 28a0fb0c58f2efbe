// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/filedescriptor.h"

#include <string>

namespace quillary {

// A file named relative to its open folder. Every step on it and on the
// files beside it uses a short name, so a file whose path just fits can be
// saved as well as opened.
struct FolderEntry {
    Fd folder;
    // Opened for reading, so it can be synced and listed; a folder we may
    // only search is held without that.
    bool folderReadable;
    std::string name;
    std::string path; // as given, for messages
};

// The folder of `path` opened, and the last part of `path`. Throws IoError
// for `path` when the folder cannot be opened.
FolderEntry openFolderOf(const std::string &path);

} // namespace quillary
