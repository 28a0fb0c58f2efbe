// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quillary {

// The exit codes of `quillary --merge`, as git's merge drivers give them.
inline constexpr int kMergeClean = 0;
inline constexpr int kMergeConflicts = 1;
inline constexpr int kMergeFailed = 2; // a file step failed, or the files were not named

// git's merge driver for notes: `files` are BASE OURS THEIRS and, when git
// gives it, the note's path in the work tree (%O %A %B %P). Merges the three
// notes by sections (mergeNotes) and writes the result over OURS with the
// safe writer, as a save does. Returns the exit code; `report` receives
// what stderr shows: each conflict's sections, or the error. Needs no
// display.
int runMergeDriver(const std::vector<std::string> &files, std::string &report);

} // namespace quillary
