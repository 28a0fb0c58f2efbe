#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillary {

// Both throw IoError when a file step fails. Paths are byte strings used as
// given; a relative one resolves against the current directory at each call.

// Replaces the content of `path` with `bytes`, so that a failure leaves the
// old file as it was and success leaves no other file beside it. A target
// that may not be written is left alone. A symbolic link keeps pointing to
// its target, which receives the bytes. Where the file cannot be replaced
// without changing its identity (its folder cannot be written, it has other
// hard links, it is not a regular file) it is rewritten in place.
void writeFileSafely(const std::string &path, std::string_view bytes);

// Receives the bytes of a file being written, in pieces.
using ByteSink = std::function<void(std::string_view)>;

// writeFileSafely with the bytes produced piece by piece: `produce` is
// called once and hands every piece to the sink it gets.
void writeFileSafelyFrom(const std::string &path, const std::function<void(const ByteSink &)> &produce);

} // namespace quillary
