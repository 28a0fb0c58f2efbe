// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/folderentry.h"
#include "fileio/safewrite.h"

namespace quillary {

// Rewrites the existing regular file `target` in place, for a file that a
// rename would change (other hard links, another owner, a folder we may not
// write). Its old bytes are first copied, synced, into the state folder;
// when that fails nothing is written and the copy step's error is thrown. A
// failure while writing puts the old bytes back and throws the error as
// usual; when even that fails, the copy is kept and the message ends with
// ". The previous content is kept in <copy>". Throws IoError.
void writeInPlaceKeepingCopy(const FolderEntry &target, const std::function<void(const ByteSink &)> &produce);

} // namespace quillary
