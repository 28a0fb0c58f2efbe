#include "fileio/staletemporaries.h"

#include "fileio/temporaryfile.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

double secondsOf(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The wall-clock time this process started, from its start in clock ticks
// since boot (field 22 of /proc/self/stat).
std::optional<double> processStartTime()
{
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    const auto afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(afterName + 1));
    std::string field;
    for (int number = 3; number < 22; ++number) // the fields after the name start at 3
        fields >> field;
    unsigned long long ticks = 0;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!(fields >> ticks) || perSecond <= 0)
        return std::nullopt;
    const double sinceStart = secondsOf(CLOCK_BOOTTIME) - double(ticks) / double(perSecond);
    return secondsOf(CLOCK_REALTIME) - sinceStart;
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
        const double changed = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
        if (S_ISREG(st.st_mode) && st.st_uid == self && changed < *started)
            ::unlinkat(target.folder.get(), name.c_str(), 0);
    }
    ::closedir(folder);
}

} // namespace quillary
