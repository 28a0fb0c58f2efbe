// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "fileio/fileidentity.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// The note's file as the note last read or wrote it: the base of a
// three-way merge with the file as another program left it. The file is
// opened again right after the note read or wrote it and read on a thread
// of its own, so that opening and saving wait for nothing; its bytes are
// kept only when they are the file the note knows (its identity: the same
// file, size and time before and after, and the hash where the identity has
// one). A file replaced by rename meanwhile is still read as it was. A file
// bigger than the limit is not kept, nor one changed in place meanwhile:
// the base is then unknown.
class NoteBase
{
public:
    static constexpr std::int64_t kDefaultLimit = std::int64_t(32) << 20;

    explicit NoteBase(std::int64_t limit = kDefaultLimit) : m_limit(limit) {}
    // Waits for a read still running (std::future from std::async).
    ~NoteBase() = default;
    NoteBase(const NoteBase &) = delete;
    NoteBase &operator=(const NoteBase &) = delete;

    // The file `path` is now as `known` says; its bytes become the base.
    void take(const std::string &path, const FileIdentity &known);
    // Nothing is known of the file any more.
    void forget();
    // The base as a note, once the read is done; nothing when unknown.
    std::optional<SectionList> sections();

    // The file's bytes, in memory taken without the program's new-handler.
    struct Bytes {
        std::unique_ptr<char, void (*)(void *)> data;
        std::size_t size;
        std::string_view view() const { return {data.get(), size}; }
    };

private:
    const std::int64_t m_limit;
    // The bytes, or nothing; the read's result until it is asked for.
    std::future<std::optional<Bytes>> m_reading;
    std::optional<Bytes> m_bytes;
};

} // namespace quillary
