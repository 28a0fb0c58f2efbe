// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/settingslocation.h"

#include "fileio/ioerror.h"
#include "fileio/pathparts.h"
#include "fileio/statefolder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Chooses between a settings file beside the executable and one in the user's configuration
// folder. settingsFileOfThisProgram gathers facts from the disk and the environment, and
// settingsFileFor decides from those facts. When the choice falls on the configuration folder,
// that folder is created before the path is returned, so the later write has somewhere to go.
constexpr char kFileName[] = "quillbox.ini";

std::string besideExecutable(const std::string &executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    // The slash is kept: "/a/b/app" gives "/a/b/quillbox.ini", and a bare "app" gives just the
    // file name.
    return (slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1)) + kFileName;
}

bool isSystemProgramFolder(const std::string &folder)
{
    static const char *const kBinFolders[] = {"/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/games",
                                              "/usr/local/bin", "/usr/local/sbin", "/usr/local/games"};
    for (const char *binFolder : kBinFolders) {
        if (folder == binFolder)
            return true;
    }
    // Comparing with the slash included matches "/opt/tool" but not "/optional".
    return folder == "/opt" || folder.compare(0, 5, "/opt/") == 0;
}

bool isInstalled(const SettingsFileFacts &facts)
{
    // Tested first, so a settings file beside the executable wins even in a system folder or one
    // that is not writable.
    if (facts.fileBesideExecutable)
        return false;
    const std::string folder = folderOf(facts.executablePath);
    return (!facts.installedBinDir.empty() && folder == withoutTrailingSlashes(facts.installedBinDir))
        || isSystemProgramFolder(folder) || !facts.folderWritable;
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    // getenv returns null for an unset variable, which a string cannot be built from; unset and
    // empty look alike to callers.
    return value ? value : "";
}

bool exists(const std::string &path)
{
    struct stat st {};
    // lstat also finds a link whose target is missing, so such a link still counts as a file
    // beside the executable.
    return ::lstat(path.c_str(), &st) == 0;
}

// As the running user, with the rights it acts with.
bool writable(const std::string &folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

// The bin folder as the system names it, so that a folder reached through a
// link (/bin on a merged /usr) compares equal to where the executable is.
std::string realFolder(const std::string &folder)
{
    char resolved[PATH_MAX];
    // A folder that cannot be resolved, such as one that does not exist, keeps the spelling it was
    // given.
    return !folder.empty() && ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

} // namespace

std::string settingsFileFor(const SettingsFileFacts &facts)
{
    if (!isInstalled(facts))
        return besideExecutable(facts.executablePath);
    const std::string folder = xdgAppFolder(facts.configHome, facts.home, ".config");
    // Without a configuration folder, even an installed program falls back to the place beside the
    // executable.
    return folder.empty() ? besideExecutable(facts.executablePath) : folder + '/' + kFileName;
}

std::string settingsFileOfThisProgram(const std::string &executablePath, const std::string &installedBinDir)
{
    SettingsFileFacts facts;
    facts.executablePath = executablePath;
    facts.installedBinDir = realFolder(installedBinDir);
    facts.fileBesideExecutable = exists(besideExecutable(executablePath));
    facts.folderWritable = writable(folderOf(executablePath));
    facts.configHome = environment("XDG_CONFIG_HOME");
    facts.home = homeFolder();
    const std::string file = settingsFileFor(facts);
    if (file != besideExecutable(executablePath)) {
        try {
            makePrivateFolders(folderOf(file));
        } catch (const UnsafeFolderError &) {
            // Handlers are tried in order; standing first, this one lets the error reach the
            // caller instead of being dropped below.
            throw;
        } catch (const IoError &) {
            // Reported when the settings file is written there.
        }
    }
    return file;
}

} // namespace quillary
