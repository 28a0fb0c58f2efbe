// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes are some note: reading must never fail, and a note that was
// read once must survive writing and reading again unchanged.
#include "document/notefile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_notefile: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const quillary::SectionList note = quillary::readNote(bytes);

    // The file is read in pieces; their boundaries must not matter.
    quillary::NoteParser parser;
    const std::size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 17;
    for (std::size_t at = 0; at < size; at += pieceSize)
        parser.feed(bytes.substr(at, pieceSize));
    require(parser.finish() == note, "reading in pieces gave another note");

    const std::string w1 = quillary::writeNote(note);
    const std::string w2 = quillary::writeNote(quillary::readNote(w1));
    require(w1 == w2, "write(read(write(read(bytes)))) differs from write(read(bytes))");

    std::string joined;
    quillary::writeNoteInPieces(note, [&](std::string_view piece) { joined.append(piece); }, pieceSize);
    require(joined == w1, "writing in pieces gave other bytes");
    return 0;
}
