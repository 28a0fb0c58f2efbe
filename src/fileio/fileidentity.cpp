// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/fileidentity.h"

#include "fileio/fileread.h"

#include <filesystem>
#include <sys/stat.h>

namespace quillary {

namespace {

// Records what a file looked like and later tells whether it still looks so. The status comes from
// statusOf() or, for a file already open, statusFrom(); the hash comes from rereading in hashOf(),
// from the bytes passing through readFileIdentifying(), or from the caller after a write. Each of
// these applies the limit in hashedAtSize(), because a hash on one side and none on the other
// counts as a change.
constexpr std::size_t kPieceSize = std::size_t(64) << 10;

std::string locationOf(const std::string &path)
{
    std::error_code noFolder; // the working folder may be gone: then nothing compares by location
    return std::filesystem::absolute(path, noFolder).string();
}

bool hashedAtSize(std::int64_t size)
{
    // The limit is inclusive: a file of exactly 16 MiB is hashed, one byte more is not.
    return size <= FileIdentity::kHashedUpTo;
}

// Everything but the content of the existing file `path` whose status is `st`.
FileIdentity statusFrom(const std::string &path, const struct stat &st)
{
    FileIdentity identity;
    identity.location = locationOf(path);
    identity.exists = true;
    identity.device = std::uint64_t(st.st_dev);
    identity.inode = std::uint64_t(st.st_ino);
    identity.size = std::int64_t(st.st_size);
    identity.mtimeSeconds = std::int64_t(st.st_mtim.tv_sec);
    identity.mtimeNanoseconds = std::int64_t(st.st_mtim.tv_nsec);
    return identity;
}

// Everything but the content: what one stat() tells.
FileIdentity statusOf(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FileIdentity missing;
        // A missing file keeps its location too, so that fileChangedSince() can notice one created
        // there later.
        missing.location = locationOf(path);
        return missing;
    }
    return statusFrom(path, st);
}

bool sameStatus(const FileIdentity &a, const FileIdentity &b)
{
    if (a.exists != b.exists)
        return false;
    // Two missing files are equal whatever their other fields hold. The location is left to the
    // caller.
    return !a.exists
           || (a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtimeSeconds == b.mtimeSeconds
               && a.mtimeNanoseconds == b.mtimeNanoseconds);
}

std::optional<std::uint64_t> hashOf(const std::string &path, std::int64_t size)
{
    if (!hashedAtSize(size))
        return std::nullopt;
    try {
        ContentHash hash;
        readFileInPieces(path, kPieceSize, [&hash](std::string_view piece) {
            hash.add(piece);
            return true;
        });
        return hash.value();
    } catch (const std::exception &) {
        // Unreadable (or no regular file): compared by its status alone.
        return std::nullopt;
    }
}

} // namespace

FileIdentity identifyFile(const std::string &path)
{
    // The status is taken before the bytes are read. A write in between then leaves the older size
    // or time here, and the next check sees a difference.
    FileIdentity identity = statusOf(path);
    if (identity.exists)
        identity.contentHash = hashOf(path, identity.size);
    return identity;
}

bool fileExists(const std::string &path)
{
    return statusOf(path).exists;
}

FileIdentity readFileIdentifying(const std::string &path, std::size_t pieceSize,
                                 const std::function<bool(std::string_view)> &consume, const Progress &progress)
{
    FileIdentity identity;
    ContentHash hash;
    // Set by the last callback below, which readFileInPieces() calls before the first piece, so no
    // byte misses the hash.
    bool hashing = false;
    bool consuming = true;
    readFileInPieces(
        path, pieceSize,
        [&](std::string_view piece) {
            if (hashing)
                hash.add(piece);
            // Once `consume` has returned false it is not called again, even while the remaining
            // pieces are still read for the hash.
            consuming = consuming && consume(piece);
            // The rest of a file hashed later is read for the hash alone.
            return consuming || hashing;
        },
        progress,
        [&](const struct stat &st) {
            identity = statusFrom(path, st);
            hashing = hashedAtSize(identity.size);
        });
    if (hashing)
        identity.contentHash = hash.value();
    return identity;
}

FileIdentity identifyWrittenFile(const std::string &path, const ContentHash &written)
{
    FileIdentity identity = statusOf(path);
    // The size on disk decides, as it will in fileChangedSince(), not the number of bytes hashed.
    if (identity.exists && hashedAtSize(identity.size))
        identity.contentHash = written.value();
    return identity;
}

bool fileChangedSince(const FileIdentity &known, const std::string &path)
{
    const FileIdentity now = statusOf(path);
    // This has to come first: the status of a file elsewhere would nearly always differ and be
    // taken for a change.
    if (now.location != known.location)
        return false;
    if (!sameStatus(known, now))
        return true;
    if (!now.exists)
        return false;
    // Two absent hashes compare equal, so a file above the limit is judged by its status alone. A
    // file that was hashed before and cannot be read now counts as changed.
    return hashOf(path, now.size) != known.contentHash;
}

bool isSameFile(const std::string &a, const std::string &b)
{
    const FileIdentity first = statusOf(a);
    const FileIdentity second = statusOf(b);
    // Existence is checked because two missing files both carry device 0 and inode 0 and would
    // otherwise match.
    return first.exists && second.exists && first.device == second.device && first.inode == second.inode;
}

} // namespace quillary
