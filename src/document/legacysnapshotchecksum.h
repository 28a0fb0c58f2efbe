// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace quillary {

// The checksum closing a snapshot of the first version, which a run that
// ended before an update may have left: sixteen hex digits over `content`,
// the bytes before the closing line. Only read; newer snapshots close with
// the content hash every file check uses.
std::string legacySnapshotChecksum(std::string_view content);

} // namespace quillary
