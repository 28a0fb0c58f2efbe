// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/statefolder.h"

#include "fileio/ioerror.h"
#include "fileio/pathparts.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Works out where the program's state lives and makes folders that this user owns and others
// cannot write to. The path functions only build strings, and an empty result means that no
// absolute base is known. Making a folder ends in opening it and testing its owner and mode
// through the descriptor, so one that already existed meets the same test as a new one.
constexpr char kAppFolder[] = "quillary";
constexpr char kStateUnderHome[] = ".local/state";

std::string stateAppFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    return xdgAppFolder(state != nullptr ? state : "", homeFolder(), kStateUnderHome);
}

} // namespace

std::string xdgBaseFolder(const std::string &variable, const std::string &home, const std::string &underHome)
{
    if (!variable.empty() && variable.front() == '/')
        return withoutTrailingSlashes(variable);
    if (!home.empty() && home.front() == '/')
        return withoutTrailingSlashes(home) + '/' + underHome;
    return {};
}

std::string xdgAppFolder(const std::string &variable, const std::string &home, const std::string &underHome)
{
    const std::string base = xdgBaseFolder(variable, home, underHome);
    return base.empty() ? base : base + '/' + kAppFolder;
}

std::string homeFolder()
{
    const char *home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    // The entry may be overwritten by a later getpwuid() call; returning a std::string copies the
    // folder out of it.
    const passwd *user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

std::string stateFolderPath()
{
    const std::string folder = stateAppFolder();
    // The form with "~" is never passed to mkdir(): stateFolder() throws when no base is known and
    // uses this text only to name the folder in the error.
    return folder.empty() ? std::string("~/") + kStateUnderHome + '/' + kAppFolder : folder;
}

std::string stateFolder()
{
    const std::string folder = stateAppFolder();
    if (folder.empty())
        throw ioErrorFromErrno(ENOENT, stateFolderPath());
    makePrivateFolders(folder);
    return folder;
}

void makePrivateFolders(const std::string &folder)
{
    // Starting at 1 skips the root's slash. For "/a/b/c" the loop makes "/a" and "/a/b", and the
    // last folder is left to makePrivateFolder(), which also checks it.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw ioErrorFromErrno(errno, part);
    }
    makePrivateFolder(folder);
}

void makePrivateFolder(const std::string &folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw ioErrorFromErrno(errno, folder);
    // Called for its checks, the descriptor being dropped at once: EEXIST does not tell whether
    // the name is a folder or whose it is.
    openPrivateFolder(folder);
}

Fd openPrivateFolder(const std::string &folder)
{
    // Checked as opened, so a folder swapped after the check is not the one used.
    Fd fd = openOrThrow(folder, O_RDONLY | O_DIRECTORY);
    requirePrivateFolder(fd.get(), folder);
    return fd;
}

void requirePrivateFolder(int fd, const std::string &path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw ioErrorFromErrno(errno, path);
    if (st.st_uid != ::geteuid())
        throw UnsafeFolderError(EPERM, "Refused the folder " + path + ": it belongs to another user");
    // Mode 0755 passes, as 0755 & 022 is 0; 0775 leaves 020 and is refused. Read permission for
    // others is not tested.
    if ((st.st_mode & 022) != 0)
        throw UnsafeFolderError(EPERM, "Refused the folder " + path + ": others may write to it");
}

} // namespace quillary
