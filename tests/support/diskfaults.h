#pragma once

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace quillary {

// File faults that also fail for root, undone when this object goes. Each
// returns false where this machine cannot make the fault (no mount rights).
class DiskFaults
{
public:
    DiskFaults() = default;
    DiskFaults(const DiskFaults &) = delete;
    DiskFaults &operator=(const DiskFaults &) = delete;
    ~DiskFaults()
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
    }

    // A file system of `bytes` at the existing folder `path`: a disk that fills up.
    bool mountSmallDisk(const std::string &path, int bytes)
    {
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        m_undo.push_back([path] { ::umount2(path.c_str(), MNT_DETACH); });
        return true;
    }

    // Makes the folder `path` read-only, for root too (EROFS).
    bool mountReadOnly(const std::string &path)
    {
        if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_undo.push_back([path] { ::umount2(path.c_str(), MNT_DETACH); });
        return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    // Makes the existing file `path` immutable, as chattr +i does: not even
    // root may write, replace or rename it (EPERM).
    bool makeImmutable(const std::string &path)
    {
        if (!setImmutable(path, true))
            return false;
        m_undo.push_back([path] { setImmutable(path, false); });
        return true;
    }

private:
    static bool setImmutable(const std::string &path, bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::vector<std::function<void()>> m_undo;
};

} // namespace quillary
