// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/snapshotfile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// One run of the program: its process id and a token of when that process
// started, so that a later process given the same id is not taken for it.
struct Instance {
    long pid = 0;
    std::string startToken;

    bool operator==(const Instance &other) const { return pid == other.pid && startToken == other.startToken; }
};

// This process.
Instance thisInstance();

// Whether `instance` runs now: a process with its id exists and started
// when the token says.
bool isRunning(const Instance &instance);

// Where the snapshots of notes with unsaved changes are kept:
// <state folder>/recovery, made with mode 0700 when missing. Throws IoError,
// also when it or the state folder is refused (statefolder.h).
std::string recoveryFolder();
// Where that folder is, without making or checking it: for messages.
std::string recoveryFolderPath();

// The name of the snapshot file of `instance`, and the instance whose
// snapshot a file name is (nothing for any other name).
std::string snapshotFileName(const Instance &instance);
std::optional<Instance> instanceOfSnapshotFile(std::string_view name);

// Writes the snapshot of `state` and `sections` to `path`, a file only its
// owner may read, in a folder nobody else may write (writePrivateFileFrom);
// throws IoError.
void writeSnapshotFile(const std::string &path, const NoteState &state, const SectionList &sections);

// The snapshot in the file `path`, all of it checked. Throws IoError when
// the file cannot be read, and std::runtime_error naming the file when it
// holds no snapshot.
NoteSnapshot readSnapshotFile(const std::string &path);

// The summary of the snapshot in the file `path`, from its head: only a
// snapshot of the first version, which has none, is read whole. Throws as
// readSnapshotFile does.
SnapshotSummary readSnapshotSummaryFile(const std::string &path);

// What the user is offered to recover: one snapshot left by a run that ended
// without a clean close.
struct SnapshotOffer {
    std::string path;
    std::string fileName; // the note's file, empty for a new note
    std::int64_t takenAt = 0;
    std::size_t sectionCount = 0;
};

// The snapshots in `folder` whose instance no longer runs (by `running`),
// newest first, each known by its summary. Any other file there is left
// alone; one that is not a readable snapshot, as far as its head shows, is
// reported through `skipped` with a line saying why.
std::vector<SnapshotOffer> staleSnapshots(const std::string &folder,
                                          const std::function<bool(const Instance &)> &running,
                                          const std::function<void(const std::string &line)> &skipped);

} // namespace quillary
