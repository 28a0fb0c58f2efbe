// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillary {

class IniFile;

// The notes opened or saved last, most recent first, each an absolute path
// as bytes. They live in a section of their own in the settings file, as
// "File1" (the most recent) to "File10", beside the window placement and
// never inside it.
using RecentNotes = std::vector<std::string>;

constexpr std::size_t recentNotesLimit = 10;
inline constexpr char recentNotesSection[] = "RecentNotes";

// `notes` with `path` in front and an earlier entry of it removed, cut to the
// limit. A path the settings file could not give back as written (empty,
// holding a line break, or with blanks at either end) leaves `notes` as they are.
RecentNotes withRecentNote(RecentNotes notes, const std::string &path);

// `path` made absolute against `folder` (itself absolute), with "." parts and
// repeated slashes dropped, and ".." taken back out of the folder before it
// when that is a real folder on disk; after a symbolic link, or a folder that
// is not there, ".." stays: it may lead elsewhere.
// Without a folder a relative path stays as it is.
std::string absoluteNotePath(const std::string &path, const std::string &folder);
// The process's current folder; empty when it is gone or cannot be read.
std::string currentFolder();

// The list the settings file holds: keys read in order, empty and repeated
// entries skipped.
RecentNotes readRecentNotes(const IniFile &file);
// Sets "File1".. to `notes`; a key past their end that holds a path is
// emptied, and no other key or section is touched. Throws what
// IniFile::write throws.
void writeRecentNotes(IniFile &file, const RecentNotes &notes);

// Where the file dialogs start when they have no choice of their own to
// go back to: the folder of the open note, else of the most recent one;
// empty when there is neither. A relative file name counts from `folder`.
std::string dialogStartFolder(const std::string &currentFileName, const RecentNotes &notes,
                              const std::string &folder);

// Whether a note file is still there to open: a regular file, or a link to one.
bool noteFileExists(const std::string &path);

} // namespace quillary
