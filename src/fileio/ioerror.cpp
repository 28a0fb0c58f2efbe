// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/ioerror.h"

#include "fileio/pathparts.h"

#include <cerrno>
#include <sys/stat.h>

namespace quillary {

namespace {

// Turns errno values into IoError objects with a short text for the user. ioErrorFromErrno() finds
// out whether the folder exists, which the code alone does not tell, and ioErrorMessage() picks
// the text from both.
bool isFolder(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

IoError::IoError(int code, const std::string &message)
    : std::runtime_error(message)
    , m_code(code)
{
}

std::string ioErrorMessage(int err, bool folderExists)
{
    switch (err) {
    case ENOENT:
        return folderExists ? "File not found" : "Invalid filename";
    case ENOTDIR:
        if (!folderExists)
            return "Invalid filename";
        break;
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
        return "File access denied";
    default:
        break;
    }
    return "I/O error " + std::to_string(err);
}

IoError ioErrorFromErrno(int err, const std::string &path)
{
    // Only these two codes cost a look at the disk. For "/a/b.txt" with ENOENT, an existing "/a"
    // gives "File not found", a missing one "Invalid filename".
    const bool folderExists = (err == ENOENT || err == ENOTDIR) ? isFolder(folderOf(path)) : true;
    return IoError(err, ioErrorMessage(err, folderExists));
}

std::string errorBoxText(const std::string &message)
{
    // Compared as unsigned bytes, so a message ending in a non-ASCII UTF-8 letter gets its full
    // stop too; one ending in '.', '!' or ')' stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}

} // namespace quillary
