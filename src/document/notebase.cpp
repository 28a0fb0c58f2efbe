// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notebase.h"

#include "document/notefile.h"
#include "fileio/contenthash.h"
#include "fileio/filedescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillary {

namespace {

constexpr std::size_t kPieceSize = std::size_t(1) << 20;

// Whether the open file of status `st` is still the one `known` describes.
bool stillKnown(const FileIdentity &known, const struct stat &st)
{
    return known.device == std::uint64_t(st.st_dev) && known.inode == std::uint64_t(st.st_ino)
           && known.size == std::int64_t(st.st_size) && known.mtimeSeconds == std::int64_t(st.st_mtim.tv_sec)
           && known.mtimeNanoseconds == std::int64_t(st.st_mtim.tv_nsec);
}

// The bytes of the open file `fd` when they are still those `known` describes.
std::optional<NoteBase::Bytes> readIfStillKnown(Fd fd, const FileIdentity &known)
{
    // malloc, not new: a failing new would run the window's out-of-memory
    // handling on this thread. Without the memory there is just no base.
    const std::size_t size = std::size_t(known.size);
    NoteBase::Bytes bytes{{static_cast<char *>(std::malloc(std::max<std::size_t>(size, 1))), &std::free}, size};
    if (!bytes.data)
        return std::nullopt;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd.get(), bytes.data.get() + done, std::min(kPieceSize, size - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += std::size_t(got);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !stillKnown(known, st))
        return std::nullopt;
    if (known.contentHash) {
        ContentHash hash;
        hash.add(bytes.view());
        if (hash.value() != *known.contentHash)
            return std::nullopt;
    }
    return bytes;
}

} // namespace

void NoteBase::take(const std::string &path, const FileIdentity &known)
{
    forget();
    if (!known.exists || known.size > m_limit)
        return;
    // Opened at once: a file replaced by rename meanwhile is still read as it was.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !stillKnown(known, st))
        return;
    try {
        m_reading = std::async(std::launch::async, readIfStillKnown, std::move(fd), known);
    } catch (const std::system_error &) {
        // No thread to be had: no base, and a two-way merge.
    }
}

void NoteBase::forget()
{
    // A read still running is waited for: it must not outlive what it writes to.
    if (m_reading.valid())
        m_reading.get();
    m_bytes.reset();
}

std::optional<SectionList> NoteBase::sections()
{
    if (m_reading.valid())
        m_bytes = m_reading.get();
    if (!m_bytes)
        return std::nullopt;
    return readNote(m_bytes->view());
}

} // namespace quillary
