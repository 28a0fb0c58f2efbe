// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/filedescriptor.h"
#include "fileio/folderentry.h"

#include <string>
#include <sys/types.h>

namespace quillary {

// The new content of a file on its way in, in the target's folder. Where the
// file system allows, it has no name until it is complete (O_TMPFILE), so a
// crash while writing leaves nothing behind. Elsewhere, and between naming
// and renaming, it is called ".<stem>.<12 hex>.tmp", which a later save
// sweeps up (staletemporaries.h).
class TemporaryFile {
public:
    // Made with `mode`, less what the umask takes. Throws IoError for the target.
    TemporaryFile(const FolderEntry &target, mode_t mode);
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    // Removes the file's name unless it was renamed over the target.
    ~TemporaryFile();

    int fd() const { return m_fd.get(); }

    // Gives the written file a name if it has none, then closes it. Throws
    // IoError for the target.
    void close();

    // Renames the closed file over the target; 0 or the rename's errno.
    int renameOverTarget();

private:
    const FolderEntry &m_target;
    std::string m_name; // empty while unnamed, and once renamed
    Fd m_fd;
};

// The temporary name beside the file called `targetName`.
std::string temporaryName(const std::string &targetName, const std::string &hex);

// Whether `name` is exactly of the form temporaryName(targetName, hex) gives.
bool isTemporaryNameOf(const std::string &name, const std::string &targetName);

} // namespace quillary
