// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/folderentry.h"

namespace quillary {

// Removes temporary files that an earlier, interrupted save of `target` left
// in its folder: only names of exactly our pattern, only regular files owned
// by this user, only those last changed before this process started (a save
// running in another instance now is newer). Does what it can and reports
// nothing: the save it follows has already succeeded.
void removeStaleTemporaries(const FolderEntry &target);

} // namespace quillary
