// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/contenthash.h"
#include "fileio/progress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// What a file on disk was when the note last read or wrote it, so that a
// change made by another program since can be told apart from no change.
//
// The inode and device tell a file replaced by rename (editors, sync
// clients) from one rewritten in place; size and the nanosecond
// modification time catch nearly every edit in place. They miss an edit of
// the same size within one tick of the file system's clock (a few
// milliseconds here, one or two seconds on some file systems) and a tool
// that puts the old time back, so small files also carry a hash of their
// bytes. Notes are text and almost always far below the limit; above it,
// rereading the whole file at every check would stall the window.
struct FileIdentity {
    static constexpr std::int64_t kHashedUpTo = std::int64_t(16) << 20;

    // Where the path led: relative paths resolve against the working folder.
    std::string location;
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    // For files up to kHashedUpTo bytes that could be read.
    std::optional<std::uint64_t> contentHash;
};

// The identity of `path` now. A file that cannot be reached for any reason
// counts as missing: to a note bound to it, that is what it is. Throws nothing.
FileIdentity identifyFile(const std::string &path);
// Whether `path` can be reached, as identifyFile counts it, without reading it.
bool fileExists(const std::string &path);

// Reads `path` as readFileInPieces (fileread.h) does and returns the
// identity of the file it read, so that opening a note reads it once. Its
// status is the file's as it was opened and its hash covers the bytes read,
// so a change while reading counts as one. The hash covers the whole file,
// also where `consume` stopped early. Throws IoError.
FileIdentity readFileIdentifying(const std::string &path, std::size_t pieceSize,
                                 const std::function<bool(std::string_view)> &consume,
                                 const Progress &progress = {});

// The identity of `path` just written with the bytes `written` hashed: the
// file's status now and that hash, so that a save need not read the file
// back. Throws nothing.
FileIdentity identifyWrittenFile(const std::string &path, const ContentHash &written);

// True when `path` is no longer what `known` describes: replaced, deleted,
// created, or changed in size, time or content. Reads the bytes only when
// everything cheaper agrees. A relative `path` that leads elsewhere since
// the working folder changed names a file nothing is known of: no change.
bool fileChangedSince(const FileIdentity &known, const std::string &path);

// True when the paths `a` and `b` both lead to one existing file, however
// each is spelt.
bool isSameFile(const std::string &a, const std::string &b);

} // namespace quillary
