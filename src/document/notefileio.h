// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "fileio/progress.h"

#include <string>

namespace quillary {

// Both throw IoError when a file step fails, and tell `progress` how many
// bytes of the file they have read or written.

// The note in the file `path`, read and parsed completely.
SectionList readNoteFile(const std::string &path, const Progress &progress = {});

// Writes `note` to `path` in the note file format, through the safe writer.
void saveNoteFile(const std::string &path, const SectionList &note, const Progress &progress = {});

} // namespace quillary
