// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/temporaryfile.h"

#include "fileio/ioerror.h"
#include "fileio/uniquename.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillary {

namespace {

// Carries new content from an empty file to the target's name. The constructor opens the file, the
// caller writes through fd(), close() names it if needed and renameOverTarget() puts it in place;
// the order matters because the rename needs a name. These steps share m_name: while it is set,
// the destructor unlinks that name.
constexpr std::size_t kStemLength = 120; // keeps the name far below NAME_MAX
constexpr std::size_t kHexDigits = 12;

std::string stemOf(const std::string &targetName)
{
    return targetName.substr(0, kStemLength);
}

// An unnamed file where the file system has them, else a named one.
Fd createIn(const FolderEntry &target, mode_t mode, std::string &name)
{
    const int unnamed = ::openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0)
        return Fd(unnamed);
    // These errors can mean that O_TMPFILE is not supported here, so a named file is tried;
    // others, such as EACCES or ENOSPC, are reported at once.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw ioErrorFromErrno(errno, target.path);
    int named = -1;
    name = takeUniqueName([&](const std::string &hex) { return temporaryName(target.name, hex); },
                          [&](const std::string &candidate) {
                              // O_EXCL makes an existing name fail with EEXIST, even a symbolic
                              // link, so the descriptor is always that of a newly made file.
                              named = ::openat(target.folder.get(), candidate.c_str(),
                                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                              return named >= 0 ? 0 : errno;
                          },
                          target.path);
    return Fd(named);
}

} // namespace

// m_name is declared before m_fd and so already exists when createIn() assigns to it; swapping the
// two members would break that. The target is held by reference and must outlive this object.
TemporaryFile::TemporaryFile(const FolderEntry &target, mode_t mode)
    : m_target(target)
    , m_fd(createIn(target, mode, m_name))
{
}

TemporaryFile::~TemporaryFile()
{
    if (!m_name.empty())
        ::unlinkat(m_target.folder.get(), m_name.c_str(), 0);
}

void TemporaryFile::close()
{
    // The name must come before the close, since an unnamed file vanishes with its last
    // descriptor.
    if (m_name.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
        m_name = takeUniqueName([&](const std::string &hex) { return temporaryName(m_target.name, hex); },
                                [&](const std::string &candidate) {
                                    const int folder = m_target.folder.get();
                                    // AT_SYMLINK_FOLLOW links the open file rather than the /proc
                                    // entry that stands for it. linkat() does not replace an
                                    // existing name but fails with EEXIST.
                                    if (::linkat(AT_FDCWD, self.c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
                                        return 0;
                                    // Without /proc only a privileged process may link a descriptor.
                                    if (errno != ENOENT)
                                        return errno;
                                    return ::linkat(m_fd.get(), "", folder, candidate.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
                                },
                                m_target.path);
    }
    closeOrThrow(m_fd, m_target.path);
}

int TemporaryFile::renameOverTarget()
{
    const int folder = m_target.folder.get();
    if (::renameat(folder, m_name.c_str(), folder, m_target.name.c_str()) != 0)
        return errno;
    // The temporary name is gone after the rename, so the destructor must not unlink it.
    m_name.clear();
    return 0;
}

std::string temporaryName(const std::string &targetName, const std::string &hex)
{
    return "." + stemOf(targetName) + "." + hex + ".tmp";
}

bool isTemporaryNameOf(const std::string &name, const std::string &targetName)
{
    const std::string stem = stemOf(targetName);
    // For the target "a.txt" the digits start at 1 + 5 + 1 = 7, and a matching name is 7 + 12 + 4
    // = 23 bytes long.
    const std::size_t hexAt = 1 + stem.size() + 1;
    if (name.size() != hexAt + kHexDigits + 4 || name.compare(0, hexAt, "." + stem + ".") != 0
        || name.compare(hexAt + kHexDigits, 4, ".tmp") != 0)
        return false;
    for (std::size_t i = hexAt; i < hexAt + kHexDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace quillary
