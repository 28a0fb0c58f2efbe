// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/regularfile.h"

#include "fileio/ioerror.h"

#include <cerrno>
#include <fcntl.h>

namespace quillary {

// Opens files and refuses all but regular ones. openRegularFile() checks the status of the
// descriptor it has opened, not of the path, so the file checked is the one used even if the path
// is replaced meanwhile; the caller gets that status in `st`.
void requireRegularFile(const struct stat &st, const std::string &path)
{
    if (S_ISDIR(st.st_mode))
        throw ioErrorFromErrno(EISDIR, path);
    if (!S_ISREG(st.st_mode))
        throw ioErrorFromErrno(EINVAL, path);
}

Fd openRegularFile(int folder, const std::string &name, int flags, const std::string &path, struct stat &st)
{
    // O_NONBLOCK keeps open() from waiting for the other end of a FIFO.
    Fd fd = openAtOrThrow(folder, name, flags | O_NONBLOCK, 0, path);
    if (::fstat(fd.get(), &st) != 0)
        throw ioErrorFromErrno(errno, path);
    requireRegularFile(st, path);
    // Only O_NONBLOCK is cleared, the other status flags stay as opened.
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        throw ioErrorFromErrno(errno, path);
    return fd;
}

} // namespace quillary
