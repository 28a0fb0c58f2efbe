// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "fileio/fileidentity.h"
#include "fileio/progress.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// A copy of a note file's bytes as they are read or written, given up
// (nothing) once it would pass `limit` bytes.
struct ByteCopy {
    explicit ByteCopy(std::size_t upTo) : limit(upTo) {}
    void add(std::string_view piece);

    std::size_t limit;
    std::optional<std::string> bytes = std::string();
};

// Both throw IoError when a file step fails, and tell `progress` how many
// bytes of the file they have read or written. A read that runs out of
// memory fails with ENOMEM, also where a new-handler would end the program.

// The note in the file `path`, read and parsed completely; `identity`, when
// given, receives the identity of the file read (fileidentity.h), and
// `copy` the bytes read.
SectionList readNoteFile(const std::string &path, const Progress &progress = {}, FileIdentity *identity = nullptr,
                         ByteCopy *copy = nullptr);

// Writes `note` to `path` in the note file format, through the safe writer,
// and returns the hash of the bytes written (identifyWrittenFile); `copy`,
// when given, receives the bytes written.
ContentHash saveNoteFile(const std::string &path, const SectionList &note, const Progress &progress = {},
                         ByteCopy *copy = nullptr);

} // namespace quillary
