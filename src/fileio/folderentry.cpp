// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/folderentry.h"

#include "fileio/ioerror.h"
#include "fileio/pathparts.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace quillary {

FolderEntry openFolderOf(const std::string &path)
{
    // A name ending in '/' can only be a folder, never a file to write.
    if (path.size() > 1 && path.back() == '/') {
        struct stat st {};
        throw ioErrorFromErrno(::stat(path.c_str(), &st) == 0 ? EISDIR : errno, path);
    }
    const std::string folder = folderOf(path);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return FolderEntry{Fd(fd), true, baseNameOf(path), path};
    if (errno != EACCES)
        throw ioErrorFromErrno(errno, path);
    return FolderEntry{openOrThrow(folder, O_PATH | O_DIRECTORY), false, baseNameOf(path), path};
}

} // namespace quillary
