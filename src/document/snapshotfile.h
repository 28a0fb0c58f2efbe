// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// Everything but the sections that is needed to bring back a note that was
// never saved: the file it is bound to, whether the editor's text was
// accepted, and the editor as it stood.
struct NoteState {
    std::int64_t takenAt = 0; // seconds since the epoch
    std::string fileName;
    bool isAccepted = false;
    int selectedSection = -1; // the active section, -1 for none
    int loadedSection = -1;   // the section the editor's text was loaded from, -1 for none
    // The editor's text split at its line breaks (not where it wraps); no
    // break after the last entry. An empty editor is one empty entry.
    std::vector<std::string> editorText;

    bool operator==(const NoteState &other) const;
};

struct NoteSnapshot {
    NoteState state;
    SectionList sections;

    bool operator==(const NoteSnapshot &other) const { return state == other.state && sections == other.sections; }
};

// The bytes of a snapshot file: a line with a magic word and the version,
// then the head: key lines with numbers and the note's file name, closed by
// a checksum of its own, so that the head alone tells what the snapshot
// holds; then the sections and the editor. Every text is a length-prefixed
// block, so any byte (CR, LF, NUL) survives; a checksum of everything
// before it closes the file.
std::string writeSnapshot(const NoteSnapshot &snapshot);

// The bytes of the snapshot of `state` and `sections` handed to `sink` in
// pieces of about `pieceSize` bytes. Takes the note's own sections, so that
// a snapshot of a large note copies nothing; the head, which gives the
// size of what follows it, is counted from the texts' lengths alone.
void writeSnapshotInPieces(const NoteState &state, const SectionList &sections,
                           const std::function<void(std::string_view)> &sink,
                           std::size_t pieceSize = std::size_t(1) << 20);

// The checksum a checksum line gives for `content`, the bytes before it:
// sixteen hex digits.
std::string snapshotChecksum(std::string_view content);

// Reads the bytes of a snapshot file, of this version or the first. Returns
// false, with a one-line reason in `error`, for anything writeSnapshot did
// not write: another file, another version, a truncated or altered one.
// `snapshot` is only set on success.
bool readSnapshot(std::string_view bytes, NoteSnapshot &snapshot, std::string &error);

// What the recovery bar tells of a snapshot before it is recovered.
struct SnapshotSummary {
    std::int64_t takenAt = 0;
    std::string fileName; // empty for a new note
    std::size_t sectionCount = 0;

    bool operator==(const SnapshotSummary &other) const
    {
        return takenAt == other.takenAt && fileName == other.fileName && sectionCount == other.sectionCount;
    }
};

enum class SummaryStep {
    Read,     // the summary is set
    NeedMore, // the head goes on past the bytes given
    NoHead,   // a snapshot of the first version: only readSnapshot of the whole file summarises it
    Refused,  // no snapshot, or a damaged one: the reason is in `error`
};

// Reads the summary of a snapshot from `start`, the first bytes of a file of
// `fileSize` bytes, checking the head and the file's size but nothing after
// the head: readSnapshot checks the rest when the snapshot is recovered.
SummaryStep readSnapshotSummary(std::string_view start, std::uint64_t fileSize, SnapshotSummary &summary,
                                std::string &error);

} // namespace quillary
