// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notefileio.h"

#include "document/notefile.h"
#include "fileio/ioerror.h"
#include "fileio/safewrite.h"

#include <cerrno>
#include <new>
#include <utility>

namespace quillary {

namespace {

constexpr std::size_t kPieceSize = std::size_t(1) << 20;

// While it lives, an allocation that fails throws std::bad_alloc, whatever
// the program's new-handler would do elsewhere.
class FailingAllocationsThrow
{
public:
    FailingAllocationsThrow() : m_handler(std::set_new_handler(nullptr)) {}
    ~FailingAllocationsThrow() { std::set_new_handler(m_handler); }
    FailingAllocationsThrow(const FailingAllocationsThrow &) = delete;
    FailingAllocationsThrow &operator=(const FailingAllocationsThrow &) = delete;

private:
    const std::new_handler m_handler;
};

} // namespace

SectionList readNoteFile(const std::string &path, const Progress &progress, FileIdentity *identity)
{
    const FailingAllocationsThrow recoverable;
    try {
        // Parsed piece by piece: only the note, not the file as well, is held.
        NoteParser parser;
        FileIdentity read = readFileIdentifying(
            path, kPieceSize, [&parser](std::string_view piece) { return parser.feed(piece); }, progress);
        if (identity != nullptr)
            *identity = std::move(read);
        return parser.finish();
    } catch (const std::bad_alloc &) {
        // A note too big for the memory left fails as a read does, and what
        // was read of it is freed by now.
        throw ioErrorFromErrno(ENOMEM, path);
    }
}

ContentHash saveNoteFile(const std::string &path, const SectionList &note, const Progress &progress)
{
    // Sized only for someone who listens: that is one more pass over the lines.
    const std::uint64_t total = progress ? noteFileSize(note) : 0;
    ContentHash written;
    writeFileSafelyFrom(path, [&](const ByteSink &sink) {
        // Counted afresh when the writer has to produce the bytes a second time.
        std::uint64_t done = 0;
        written = {};
        if (progress)
            progress(done, total);
        writeNoteInPieces(
            note,
            [&](std::string_view piece) {
                sink(piece);
                written.add(piece);
                done += piece.size();
                if (progress)
                    progress(done, total);
            },
            kPieceSize);
    });
    return written;
}

} // namespace quillary
