#pragma once

#include <functional>
#include <string>
#include <sys/mount.h>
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

private:
    std::vector<std::function<void()>> m_undo;
};

} // namespace quillary
