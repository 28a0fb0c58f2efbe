// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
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
    bool makeImmutable(const std::string &path) { return setFlagUntilDone(path, FS_IMMUTABLE_FL); }

    // Makes the existing folder `path` append-only, as chattr +a does: files
    // may be added, but none removed, renamed or replaced (EPERM).
    bool makeAppendOnly(const std::string &path) { return setFlagUntilDone(path, FS_APPEND_FL); }

private:
    bool setFlagUntilDone(const std::string &path, int flag)
    {
        if (!setFlag(path, flag, true))
            return false;
        m_undo.push_back([path, flag] { setFlag(path, flag, false); });
        return true;
    }

    static bool setFlag(const std::string &path, int flag, bool on)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | flag) : (flags & ~flag);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::vector<std::function<void()>> m_undo;
};

// The user and group "nobody", whom permission bits stop when root's do not.
constexpr uid_t kNobody = 65534;

// How a step run by runInChild ended.
struct ChildOutcome {
    bool finished = false; // false: hung past the time limit, died, or could not become nobody
    std::string report;    // what the step returned
};

// Runs `step` in a forked child, as the user nobody when `asNobody` and
// running as root, and returns what it reports. The child is killed after
// `seconds`, so a step that would block for ever fails its test instead of
// hanging it. Limits and signal settings the step makes die with the child.
inline ChildOutcome runInChild(const std::function<std::string()> &step, bool asNobody = false,
                               unsigned seconds = 10)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(seconds);
        if (asNobody && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(1);
        std::string report;
        try {
            report = step();
        } catch (...) {
            ::_exit(1);
        }
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
            if (n <= 0)
                ::_exit(1);
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.report.append(buffer, std::size_t(n));
    ::close(channel[0]);
    int status = 0;
    outcome.finished = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return outcome;
}

} // namespace quillary
