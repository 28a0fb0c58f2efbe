// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillary {

// Both throw IoError when a file step fails. Paths are byte strings used as
// given; a relative one resolves against the current directory at each call.

// Replaces the content of `path` with `bytes`, so that a failure leaves the
// old file as it was and success leaves no other file beside it. A target
// that may not be written, or has no write permission bit at all (root
// included), is left alone; anything but a regular file is refused
// (regularfile.h). A symbolic link keeps pointing to its target, which
// receives the bytes. Where replacing the file would change its identity
// (other hard links, another owner, a folder we may not write or that
// refuses the rename) it is rewritten in place behind a copy of its old
// bytes (inplacewrite.h).
void writeFileSafely(const std::string &path, std::string_view bytes);

// Receives the bytes of a file being written, in pieces.
using ByteSink = std::function<void(std::string_view)>;

// writeFileSafely with the bytes produced piece by piece: `produce` hands
// every piece to the sink it gets. It is called once, or a second time
// when a folder refuses the rename only after the bytes were written.
void writeFileSafelyFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce);

// The mode of the files only their owner may read: recovery snapshots and
// the old content of a note kept while it is rewritten in place.
constexpr mode_t kPrivateFileMode = 0600;

// Replaces `path` with a new file of mode kPrivateFileMode holding the bytes
// `produce` hands its sink, as writeFileSafelyFrom does for a new file, in a
// folder that must pass requirePrivateFolder (statefolder.h). Unlike the
// note's writer it never follows a symbolic link and never writes into an
// existing file: whatever has the name is replaced, so a link or a hard link
// planted there leads nowhere.
void writePrivateFileFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce);

} // namespace quillary
