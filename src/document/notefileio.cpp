#include "document/notefileio.h"

#include "document/notefile.h"
#include "fileio/safewrite.h"

#include <utility>

namespace quillary {

namespace {
constexpr std::size_t kPieceSize = std::size_t(1) << 20;
}

SectionList readNoteFile(const std::string &path, const Progress &progress, FileIdentity *identity)
{
    // Parsed piece by piece: only the note, not the file as well, is held.
    NoteParser parser;
    FileIdentity read = readFileIdentifying(
        path, kPieceSize, [&parser](std::string_view piece) { return parser.feed(piece); }, progress);
    if (identity != nullptr)
        *identity = std::move(read);
    return parser.finish();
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
