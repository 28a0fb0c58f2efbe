// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/filedescriptor.h"

#include "fileio/ioerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillary {

// Wraps the system's open, write, sync and close steps so that a failure becomes an IoError for
// the caller's path. The destructor drops the result of closing, so code that must learn of a late
// write failure calls closeOrThrow() before the Fd goes.
Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Fd::close()
{
    // Forgotten before closing, so that the destructor cannot close the same number again once
    // another file has it.
    const int fd = m_fd;
    m_fd = -1;
    // Linux has released the descriptor even when close() reports EINTR, so that counts as success
    // and is not repeated.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

Fd openOrThrow(const std::string &path, int flags, mode_t mode)
{
    return openAtOrThrow(AT_FDCWD, path, flags, mode, path);
}

Fd openAtOrThrow(int folder, const std::string &name, int flags, mode_t mode, const std::string &path)
{
    int fd;
    do {
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw ioErrorFromErrno(errno, path);
    return Fd(fd);
}

void closeOrThrow(Fd &fd, const std::string &path)
{
    if (const int err = fd.close())
        throw ioErrorFromErrno(err, path);
}

void writeAll(int fd, std::string_view bytes, const std::string &path)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ioErrorFromErrno(errno, path);
        }
        // Without this, a write that takes nothing would repeat forever.
        if (n == 0)
            throw ioErrorFromErrno(ENOSPC, path);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void syncOrThrow(int fd, const std::string &path)
{
    // EINVAL: a device or pipe that has nothing to flush.
    if (::fsync(fd) != 0 && errno != EINVAL)
        throw ioErrorFromErrno(errno, path);
}

} // namespace quillary
