// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/inplacewrite.h"

#include "fileio/filedescriptor.h"
#include "fileio/ioerror.h"
#include "fileio/regularfile.h"
#include "fileio/safewrite.h"
#include "fileio/statefolder.h"
#include "fileio/uniquename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Copies all of `from`, from its start, to `to` at its current offset;
// returns how many bytes that was, or -1 with errno set.
off_t copyAll(int from, int to)
{
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::sendfile(to, from, &offset, std::size_t(1) << 30);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            return offset;
    }
}

Fd createCopyFile(int folder, const std::string &folderPath, const std::string &targetName, std::string &name)
{
    int fd = -1;
    // The note's name tells the user what the copy is; cut so the whole stays below NAME_MAX.
    const std::string stem = targetName.substr(0, 120);
    name = takeUniqueName([&](const std::string &hex) { return "previous-" + hex + "-" + stem; },
                          [&](const std::string &candidate) {
                              fd = ::openat(folder, candidate.c_str(),
                                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
                              return fd >= 0 ? 0 : errno;
                          },
                          folderPath);
    Fd copy(fd);
    // Exactly, whatever the umask took.
    if (::fchmod(copy.get(), kPrivateFileMode) != 0) {
        const int err = errno;
        ::unlinkat(folder, name.c_str(), 0);
        throw ioErrorFromErrno(err, folderPath + "/" + name);
    }
    return copy;
}

// The old bytes in the state folder, synced, or nothing at all.
class PreviousContent {
public:
    PreviousContent(int file, const std::string &targetName)
        : m_folderPath(stateFolder())
        , m_folder(openPrivateFolder(m_folderPath))
        , m_copy(createCopyFile(m_folder.get(), m_folderPath, targetName, m_name))
    {
        try {
            m_size = copyAll(file, m_copy.get());
            if (m_size < 0)
                throw ioErrorFromErrno(errno, path());
            syncOrThrow(m_copy.get(), path());
            syncOrThrow(m_folder.get(), path());
        } catch (...) {
            remove();
            throw;
        }
    }
    PreviousContent(const PreviousContent &) = delete;
    PreviousContent &operator=(const PreviousContent &) = delete;

    std::string path() const { return m_folderPath + "/" + m_name; }

    // Puts the old bytes back into `file`; false when that failed too.
    bool restoreInto(int file) const
    {
        return ::lseek(file, 0, SEEK_SET) == 0 && copyAll(m_copy.get(), file) == m_size
            && ::ftruncate(file, m_size) == 0 && ::fsync(file) == 0;
    }

    void remove() const { ::unlinkat(m_folder.get(), m_name.c_str(), 0); }

private:
    std::string m_folderPath;
    Fd m_folder;
    std::string m_name;
    Fd m_copy;
    off_t m_size = 0;
};

} // namespace

void writeInPlaceKeepingCopy(const FolderEntry &target, const std::function<void(const ByteSink &)> &produce)
{
    struct stat st {};
    Fd fd = openRegularFile(target.folder.get(), target.name, O_RDWR, target.path, st);
    const PreviousContent previous(fd.get(), target.name);
    try {
        // Written over the old bytes and cut to length after: the file is
        // never empty on the way.
        off_t length = 0;
        produce([&](std::string_view piece) {
            writeAll(fd.get(), piece, target.path);
            length += off_t(piece.size());
        });
        if (::ftruncate(fd.get(), length) != 0)
            throw ioErrorFromErrno(errno, target.path);
        syncOrThrow(fd.get(), target.path);
    } catch (const IoError &error) {
        if (!previous.restoreInto(fd.get()))
            throw IoError(error.code(), std::string(error.what()) + ". The previous content is kept in " + previous.path());
        previous.remove();
        throw;
    } catch (...) {
        if (previous.restoreInto(fd.get()))
            previous.remove();
        throw;
    }
    previous.remove();
    closeOrThrow(fd, target.path);
}

} // namespace quillary
