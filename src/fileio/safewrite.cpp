#include "fileio/safewrite.h"

#include "fileio/filedescriptor.h"
#include "fileio/ioerror.h"
#include "fileio/pathparts.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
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

// A new, empty file beside `target`. O_EXCL with the ordinary 0666 mode:
// a new note gets the permissions any other new file would get.
Fd createTemporaryBeside(const std::string &target, std::string &tempPath)
{
    std::string stem = baseNameOf(target).substr(0, 120);
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (std::uint64_t(::getpid()) << 32));
    const std::string folder = folderOf(target);
    for (int attempt = 0;; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        tempPath = folder + "/." + stem + suffix + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Fd(fd);
        if (errno == EINTR || (errno == EEXIST && attempt < 100))
            continue;
        // Report it for the file the user named, not for the helper.
        const int err = errno;
        tempPath.clear();
        throw ioErrorFromErrno(err, target);
    }
}

// Removes the temporary file unless it has been renamed over the target.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path)
        : m_path(std::move(path))
    {
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    void release() { m_path.clear(); }

private:
    std::string m_path;
};

void writeInPlace(const std::string &path, const std::function<void(const ByteSink &)> &produce)
{
    Fd fd = openOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    produce([&](std::string_view piece) { writeAll(fd.get(), piece, path); });
    syncOrThrow(fd.get(), path);
    closeOrThrow(fd, path);
}

void replaceByRename(const std::string &target, const struct stat *old,
                     const std::function<void(const ByteSink &)> &produce)
{
    std::string tempPath;
    Fd fd = createTemporaryBeside(target, tempPath);
    TemporaryFile cleanup(tempPath);

    if (old != nullptr) {
        // Owner first: changing it may clear set-id bits that the mode
        // then restores. Only root may give a file away; others keep theirs.
        struct stat now {};
        if (::fstat(fd.get(), &now) != 0)
            throw ioErrorFromErrno(errno, target);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0 && errno != EPERM)
            throw ioErrorFromErrno(errno, target);
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0)
            throw ioErrorFromErrno(errno, target);
    }

    produce([&](std::string_view piece) { writeAll(fd.get(), piece, target); });
    // The data must be on disk before the rename makes it the file, or a
    // crash could leave an empty note in place of the old one.
    syncOrThrow(fd.get(), target);
    closeOrThrow(fd, target);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        throw ioErrorFromErrno(errno, target);
    cleanup.release();

    // Make the rename itself durable. A folder we may not open for reading
    // cannot be synced; the rename has happened anyway.
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        Fd folder(dir);
        syncOrThrow(folder.get(), target);
    }
}

} // namespace

void writeFileSafely(const std::string &path, std::string_view bytes)
{
    writeFileSafelyFrom(path, [bytes](const ByteSink &sink) { sink(bytes); });
}

void writeFileSafelyFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce)
{
    const std::string target = resolveLinks(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            throw ioErrorFromErrno(errno, target);
        // A new file. Without a writable folder the create below reports why.
        if (::access(folderOf(target).c_str(), W_OK) != 0)
            writeInPlace(target, produce);
        else
            replaceByRename(target, nullptr, produce);
        return;
    }
    // Renaming over a file we may not write would get round its protection.
    if (::access(target.c_str(), W_OK) != 0)
        throw ioErrorFromErrno(errno, target);
    const bool keepsIdentity = S_ISREG(st.st_mode) && st.st_nlink == 1
        && ::access(folderOf(target).c_str(), W_OK) == 0;
    if (keepsIdentity)
        replaceByRename(target, &st, produce);
    else
        writeInPlace(target, produce);
}

} // namespace quillary
