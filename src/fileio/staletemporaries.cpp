// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/staletemporaries.h"

#include "fileio/processstart.h"
#include "fileio/temporaryfile.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Deletes the leftover temporaries of one target by comparing each one's modification time with
// the wall-clock start of this process. The start time is worked out on first use and then kept.
// The folder is listed through a descriptor of its own, while the status and unlink calls go
// through the target's folder descriptor.
double secondsOf(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The wall-clock time this process started, worked out once: it never changes.
std::optional<double> processStartTime()
{
    static const std::optional<double> started = []() -> std::optional<double> {
        const std::optional<std::string> ticks = processStartToken(::getpid());
        const long perSecond = ::sysconf(_SC_CLK_TCK);
        if (!ticks || perSecond <= 0)
            return std::nullopt;
        // With 100 ticks a second, a start at tick 500000 is 5000 s after boot; when the boot
        // clock reads 5060 the process is 60 s old, so it started 60 s before the present
        // wall-clock time.
        const double sinceStart = secondsOf(CLOCK_BOOTTIME) - std::stod(*ticks) / double(perSecond);
        return secondsOf(CLOCK_REALTIME) - sinceStart;
    }();
    return started;
}

} // namespace

void removeStaleTemporaries(const FolderEntry &target)
{
    if (!target.folderReadable)
        return;
    const std::optional<double> started = processStartTime();
    const int listing = ::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!started || listing < 0)
        return;
    // On success the stream owns the descriptor and closedir() closes it; only a failed
    // fdopendir() leaves it to be closed by hand.
    DIR *folder = ::fdopendir(listing);
    if (folder == nullptr) {
        ::close(listing);
        return;
    }
    const uid_t self = ::geteuid();
    while (const dirent *entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (!isTemporaryNameOf(name, target.name)
            || ::fstatat(target.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The link itself was examined, not its target, so a symbolic link with a matching name
        // fails S_ISREG below and stays.
        const double changed = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
        if (S_ISREG(st.st_mode) && st.st_uid == self && changed < *started)
            ::unlinkat(target.folder.get(), name.c_str(), 0);
    }
    ::closedir(folder);
}

} // namespace quillary
