// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "fileio/fileidentity.h"
#include "fileio/progress.h"

#include <string>

namespace quillary {

// Both throw IoError when a file step fails, and tell `progress` how many
// bytes of the file they have read or written. A read that runs out of
// memory fails with ENOMEM, also where a new-handler would end the program.

// The note in the file `path`, read and parsed completely; `identity`, when
// given, receives the identity of the file read (fileidentity.h).
SectionList readNoteFile(const std::string &path, const Progress &progress = {}, FileIdentity *identity = nullptr);

// Writes `note` to `path` in the note file format, through the safe writer,
// and returns the hash of the bytes written (identifyWrittenFile).
ContentHash saveNoteFile(const std::string &path, const SectionList &note, const Progress &progress = {});

} // namespace quillary
