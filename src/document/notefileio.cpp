#include "document/notefileio.h"

#include "document/notefile.h"
#include "fileio/fileread.h"
#include "fileio/safewrite.h"

namespace quillary {

namespace {
constexpr std::size_t kPieceSize = std::size_t(1) << 20;
}

SectionList readNoteFile(const std::string &path)
{
    // Parsed piece by piece: only the note, not the file as well, is held.
    NoteParser parser;
    readFileInPieces(path, kPieceSize, [&parser](std::string_view piece) { return parser.feed(piece); });
    return parser.finish();
}

void saveNoteFile(const std::string &path, const SectionList &note)
{
    writeFileSafelyFrom(path, [&note](const ByteSink &sink) { writeNoteInPieces(note, sink, kPieceSize); });
}

} // namespace quillary
