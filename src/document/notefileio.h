#pragma once

#include "document/section.h"

#include <string>

namespace quillary {

// Both throw IoError when a file step fails.

// The note in the file `path`, read and parsed completely.
SectionList readNoteFile(const std::string &path);

// Writes `note` to `path` in the note file format, through the safe writer.
void saveNoteFile(const std::string &path, const SectionList &note);

} // namespace quillary
