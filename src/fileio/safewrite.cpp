// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/safewrite.h"

#include "fileio/folderentry.h"
#include "fileio/inplacewrite.h"
#include "fileio/ioerror.h"
#include "fileio/pathparts.h"
#include "fileio/regularfile.h"
#include "fileio/staletemporaries.h"
#include "fileio/statefolder.h"
#include "fileio/temporaryfile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Follows symbolic links in the last part of `path` so that saving replaces
// the file a link points to rather than the link. Stops at anything that is
// not a link, including a name that does not exist yet.
std::string resolveLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size())
            return path;
        target.resize(std::size_t(n));
        if (target.front() == '/' || path.find('/') == std::string::npos)
            path = target;
        else
            path = folderOf(path) + '/' + target;
    }
    return path;
}

// Files may be added to an append-only folder but none removed or
// replaced: a temporary file would stay there for good.
bool folderIsAppendOnly(int folder)
{
    int flags = 0;
    return ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

// Fills `temp` through `produce` and renames it over the target; 0 or the
// rename's errno.
int fillAndRename(TemporaryFile &temp, const FolderEntry &target,
                  const std::function<void(const ByteSink &)> &produce)
{
    produce([&](std::string_view piece) { writeAll(temp.fd(), piece, target.path); });
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty note in place of the old one.
    syncOrThrow(temp.fd(), target.path);
    temp.close();
    return temp.renameOverTarget();
}

// Makes the rename itself durable and sweeps up what interrupted saves
// left. A folder we may not read cannot be synced; the rename has happened
// anyway.
void settleRename(const FolderEntry &target)
{
    if (target.folderReadable)
        syncOrThrow(target.folder.get(), target.path);
    removeStaleTemporaries(target);
}

// Writes the new content to a temporary file and renames it over the
// target. Returns false, having changed nothing, where that would change
// the file's owner or the folder refuses the rename: the caller then writes
// in place. `old` is the target's status, null for a new file, which gets
// the ordinary 0666 mode less the umask, as any other new file would.
bool replaceByRename(const FolderEntry &target, const struct stat *old,
                     const std::function<void(const ByteSink &)> &produce)
{
    TemporaryFile temp(target, 0666);
    if (old != nullptr) {
        // Owner first: changing it may clear set-id bits that the mode
        // then restores.
        struct stat now {};
        if (::fstat(temp.fd(), &now) != 0)
            throw ioErrorFromErrno(errno, target.path);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            && ::fchown(temp.fd(), old->st_uid, old->st_gid) != 0) {
            if (errno == EPERM)
                return false;
            throw ioErrorFromErrno(errno, target.path);
        }
        if (::fchmod(temp.fd(), old->st_mode & 07777) != 0)
            throw ioErrorFromErrno(errno, target.path);
    }

    if (const int err = fillAndRename(temp, target, produce)) {
        // A sticky folder refuses to replace another user's file.
        if (old != nullptr && (err == EPERM || err == EACCES))
            return false;
        throw ioErrorFromErrno(err, target.path);
    }
    settleRename(target);
    return true;
}

} // namespace

void writeFileSafely(const std::string &path, std::string_view bytes)
{
    writeFileSafelyFrom(path, [bytes](const ByteSink &sink) { sink(bytes); });
}

void writeFileSafelyFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce)
{
    const FolderEntry target = openFolderOf(resolveLinks(path));
    const int folder = target.folder.get();
    struct stat st {};
    if (::fstatat(folder, target.name.c_str(), &st, 0) != 0) {
        if (errno != ENOENT)
            throw ioErrorFromErrno(errno, target.path);
        replaceByRename(target, nullptr, produce);
        return;
    }
    requireRegularFile(st, target.path);
    // A file nobody may write is read-only for root too.
    if ((st.st_mode & 0222) == 0)
        throw ioErrorFromErrno(EACCES, target.path);
    // Renaming over a file we may not write would get round its protection.
    if (::faccessat(folder, target.name.c_str(), W_OK, 0) != 0)
        throw ioErrorFromErrno(errno, target.path);
    const bool renameKeepsIdentity = st.st_nlink == 1 && ::faccessat(folder, ".", W_OK, 0) == 0
        && !folderIsAppendOnly(folder);
    if (!renameKeepsIdentity || !replaceByRename(target, &st, produce))
        writeInPlaceKeepingCopy(target, produce);
}

void writePrivateFileFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce)
{
    const FolderEntry target = openFolderOf(path);
    requirePrivateFolder(target.folder.get(), folderOf(path));
    TemporaryFile temp(target, kPrivateFileMode);
    // Exactly, whatever the umask took.
    if (::fchmod(temp.fd(), kPrivateFileMode) != 0)
        throw ioErrorFromErrno(errno, path);
    if (const int err = fillAndRename(temp, target, produce))
        throw ioErrorFromErrno(err, path);
    settleRename(target);
}

} // namespace quillary
