// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/trash.h"

#include "fileio/filedescriptor.h"
#include "fileio/folderentry.h"
#include "fileio/ioerror.h"
#include "fileio/pathparts.h"
#include "fileio/statefolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// More trashed files of one name than this would be a loop gone wrong.
constexpr int kMostNames = 10000;

std::string trashFolder()
{
    const char *data = std::getenv("XDG_DATA_HOME");
    const std::string base = xdgBaseFolder(data != nullptr ? data : "", homeFolder(), ".local/share");
    if (base.empty())
        throw ioErrorFromErrno(ENOENT, "~/.local/share/Trash");
    return base + "/Trash";
}

// The file's absolute path, its folder's symbolic links resolved, as the
// trash records it to put the file back.
std::string absolutePathOf(const std::string &path, const std::string &name)
{
    const std::string folder = folderOf(path);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (!real)
        throw ioErrorFromErrno(errno, path);
    const std::string prefix = real.get();
    return (prefix == "/" ? prefix : prefix + '/') + name;
}

// Escaped as in URLs (RFC 2396, section 2): every byte but the unreserved
// ones and the '/' between names as "%XX".
std::string percentEncoded(const std::string &path)
{
    static const std::string unreserved = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!~*'()/";
    std::string encoded;
    for (const char c : path) {
        if (unreserved.find(c) != std::string::npos) {
            encoded += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            encoded += escape;
        }
    }
    return encoded;
}

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    return stamp;
}

// The `number`th name tried for `name` in the trash: the name itself, then
// "notes.2.qlet", "notes.3.qlet", ...
std::string trashName(const std::string &name, int number)
{
    if (number == 1)
        return name;
    const std::size_t extension = extensionStart(name);
    return name.substr(0, extension) + '.' + std::to_string(number) + name.substr(extension);
}

// rename() that fails with EEXIST rather than replace a file of the trash
// that has no record; a file system that cannot promise that is asked first.
int renameWithoutReplacing(int fromFolder, const std::string &from, int toFolder, const std::string &to)
{
    if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    struct stat st {};
    if (::fstatat(toFolder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::string moveToTrash(const std::string &path)
{
    const FolderEntry source = openFolderOf(path);
    const std::string trash = trashFolder();
    makePrivateFolders(trash + "/files");
    makePrivateFolder(trash + "/info");
    const Fd files = openPrivateFolder(trash + "/files");
    const Fd info = openPrivateFolder(trash + "/info");
    const std::string record = "[Trash Info]\nPath=" + percentEncoded(absolutePathOf(path, source.name))
                               + "\nDeletionDate=" + localTimeStamp() + "\n";
    for (int number = 1; number <= kMostNames; ++number) {
        const std::string name = trashName(source.name, number);
        const std::string infoName = name + ".trashinfo";
        const std::string infoPath = trash + "/info/" + infoName;
        const int fd = ::openat(info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw ioErrorFromErrno(errno, infoPath);
        Fd infoFile(fd);
        int err = 0;
        try {
            writeAll(infoFile.get(), record, infoPath);
            closeOrThrow(infoFile, infoPath);
            err = renameWithoutReplacing(source.folder.get(), source.name, files.get(), name);
        } catch (...) {
            ::unlinkat(info.get(), infoName.c_str(), 0);
            throw;
        }
        if (err == 0)
            return trash + "/files/" + name;
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (err != EEXIST)
            throw ioErrorFromErrno(err, path);
    }
    throw ioErrorFromErrno(EEXIST, path);
}

} // namespace quillary
