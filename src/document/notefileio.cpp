// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notefileio.h"

#include "document/notefile.h"
#include "fileio/fileread.h"
#include "fileio/safewrite.h"

namespace quillary {

namespace {
constexpr std::size_t kPieceSize = std::size_t(1) << 20;
}

SectionList readNoteFile(const std::string &path, const Progress &progress)
{
    // Parsed piece by piece: only the note, not the file as well, is held.
    NoteParser parser;
    readFileInPieces(
        path, kPieceSize, [&parser](std::string_view piece) { return parser.feed(piece); }, progress);
    return parser.finish();
}

void saveNoteFile(const std::string &path, const SectionList &note, const Progress &progress)
{
    // Sized only for someone who listens: that is one more pass over the lines.
    const std::uint64_t total = progress ? noteFileSize(note) : 0;
    writeFileSafelyFrom(path, [&](const ByteSink &sink) {
        // Counted afresh when the writer has to produce the bytes a second time.
        std::uint64_t done = 0;
        if (progress)
            progress(done, total);
        writeNoteInPieces(
            note,
            [&](std::string_view piece) {
                sink(piece);
                done += piece.size();
                if (progress)
                    progress(done, total);
            },
            kPieceSize);
    });
}

} // namespace quillary
