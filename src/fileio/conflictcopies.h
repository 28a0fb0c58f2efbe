// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillary {

// The sync engines whose conflict copies we recognise by name. With the
// note "notes.qlet":
//   Syncthing  "notes.sync-conflict-20261215-101500-ABCDEFG.qlet", and the
//              form without the device id, "notes.sync-conflict-20261215-101500.qlet"
//   Nextcloud  "notes (conflicted copy 2026-12-15 101500).qlet", with a user
//              name before the date when the copy was uploaded, and the
//              older client's "notes_conflict-20261215-101500.qlet"
//   Dropbox    "notes (Laptop's conflicted copy 2026-12-15).qlet", possibly
//              numbered: "... 2026-12-15) (1).qlet"
enum class SyncEngine { Syncthing, Nextcloud, Dropbox };

// Which engine left `candidateName` as a conflict copy of `noteName` (both
// bare file names, compared byte for byte), or nothing when it is none.
std::optional<SyncEngine> conflictCopyEngine(const std::string &noteName, const std::string &candidateName);

inline bool isConflictCopyOf(const std::string &noteName, const std::string &candidateName)
{
    return conflictCopyEngine(noteName, candidateName).has_value();
}

struct ConflictCopy {
    std::string path; // the note's folder part as given, then the copy's name
    SyncEngine engine;
};

// The conflict copies of the note at `notePath` in its folder, sorted by
// name: regular files only, never a symbolic link or anything in a subfolder.
// A folder we may search but not list has none to show. Throws IoError when
// the folder cannot be opened.
std::vector<ConflictCopy> findConflictCopies(const std::string &notePath);

} // namespace quillary
