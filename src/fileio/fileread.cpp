// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/fileread.h"

#include "fileio/filedescriptor.h"
#include "fileio/ioerror.h"
#include "fileio/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

// Reads regular files from openRegularFile(), either piece by piece into a callback or whole into
// a string. Both functions take the size at opening as a forecast only: the file ends where read()
// returns 0. An exception on the way, also one from a callback, still closes the file through Fd.
void readFileInPieces(const std::string &path, std::size_t pieceSize,
                      const std::function<bool(std::string_view)> &consume, const Progress &progress,
                      const std::function<void(const struct stat &)> &opened)
{
    struct stat st {};
    Fd fd = openRegularFile(AT_FDCWD, path, O_RDONLY, path, st);
    if (opened)
        opened(st);
    const auto total = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t done = 0;
    if (progress)
        progress(done, total);
    // One buffer serves every piece, so `consume` must copy what it wants to keep. `pieceSize`
    // must be above 0, since a read of no bytes looks like the end of the file.
    std::string buffer(pieceSize, '\0');
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ioErrorFromErrno(errno, path);
        // The piece at which `consume` stops is not added to the progress.
        if (n == 0 || !consume(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            break;
        done += static_cast<std::uint64_t>(n);
        if (progress)
            progress(done, total);
    }
    closeOrThrow(fd, path);
}

std::string readWholeFile(const std::string &path)
{
    struct stat st {};
    Fd fd = openRegularFile(AT_FDCWD, path, O_RDONLY, path, st);
    // Read straight into a string of the file's size; the small buffer only
    // takes what a growing file has beyond that.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    char buffer[64 * 1024];
    for (;;) {
        // For a file of 100 bytes that grows to 130, the first 100 land in place and the other 30
        // go through the buffer. A file reporting size 0, as those in /proc do, goes through the
        // buffer entirely.
        const bool direct = filled < bytes.size();
        char *into = direct ? bytes.data() + filled : buffer;
        const std::size_t room = direct ? bytes.size() - filled : sizeof buffer;
        const ssize_t n = ::read(fd.get(), into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ioErrorFromErrno(errno, path);
        if (n == 0)
            break;
        if (!direct)
            bytes.append(buffer, static_cast<std::size_t>(n));
        filled += static_cast<std::size_t>(n);
    }
    // Cuts off the zeros left at the end when the file shrank after it was opened.
    bytes.resize(filled);
    closeOrThrow(fd, path);
    return bytes;
}

} // namespace quillary
