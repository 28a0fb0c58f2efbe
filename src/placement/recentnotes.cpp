// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/recentnotes.h"

#include "fileio/pathparts.h"
#include "placement/inifile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Keeps the list of recent notes, moves it between memory and numbered keys of the settings file,
// and works out the paths and folders that go with it. Lists are passed and returned as values;
// writeRecentNotes changes the IniFile in memory and leaves the flush to its caller. Entries are
// compared byte for byte, so a path has to go through absoluteNotePath before withRecentNote for
// two spellings of one note to meet.
std::string keyName(std::size_t number)
{
    return "File" + std::to_string(number);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The settings file trims blanks around a value and ends it at a line break.
bool readsBackAsWritten(const std::string &path)
{
    // Emptiness is tested first because front() and back() need a character.
    return !path.empty() && path.find_first_of("\r\n") == std::string::npos && !isBlank(path.front())
        && !isBlank(path.back());
}

} // namespace

RecentNotes withRecentNote(RecentNotes notes, const std::string &path)
{
    if (!readsBackAsWritten(path))
        return notes;
    // Removing before inserting means that reopening a note in a full list of ten drops no other
    // entry.
    notes.erase(std::remove(notes.begin(), notes.end(), path), notes.end());
    notes.insert(notes.begin(), path);
    if (notes.size() > recentNotesLimit)
        notes.resize(recentNotesLimit);
    return notes;
}

namespace {

// Whether `path` is a folder itself, not a symbolic link to one.
bool isPlainFolder(const std::string &path)
{
    // lstat describes a link itself, where stat would report the folder it points to.
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string absoluteNotePath(const std::string &path, const std::string &folder)
{
    const bool relative = path.empty() || path.front() != '/';
    if (relative && folder.empty())
        return path;
    const std::string whole = relative ? folder + "/" + path : path;
    std::string result;
    std::size_t start = 0;
    // With "<=" a trailing slash yields one last empty part, which is skipped. "/a/./b//../c"
    // becomes "/a/c" when "/a/b" is a real folder.
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        // An empty result is not a plain folder, so the erase below always has a slash to find;
        // "/../a" keeps its "..".
        if (part == ".." && isPlainFolder(result)) {
            // Back out of a real folder; after a link ".." leads elsewhere.
            result.erase(result.rfind('/'));
        } else if (!part.empty() && part != ".") {
            result.append("/").append(part);
        }
        start = end + 1;
    }
    return result.empty() ? "/" : result;
}

std::string currentFolder()
{
    std::string folder(4096, '\0');
    // ERANGE means the buffer was too small, so it is doubled and the call repeated; other errors
    // give up.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

RecentNotes readRecentNotes(const IniFile &file)
{
    RecentNotes notes;
    for (std::size_t number = 1; number <= recentNotesLimit; ++number) {
        const std::optional<std::string> path = file.read(recentNotesSection, keyName(number));
        // Skipped entries leave no gap: with "File1" empty, the path in "File2" comes first.
        if (path && !path->empty() && std::find(notes.begin(), notes.end(), *path) == notes.end())
            notes.push_back(*path);
    }
    return notes;
}

void writeRecentNotes(IniFile &file, const RecentNotes &notes)
{
    for (std::size_t number = 1; number <= recentNotesLimit; ++number) {
        const std::string key = keyName(number);
        if (number <= notes.size())
            file.write(recentNotesSection, key, notes[number - 1]);
        else if (const std::optional<std::string> old = file.read(recentNotesSection, key); old && !old->empty())
            file.write(recentNotesSection, key, "");
    }
}

std::string dialogStartFolder(const std::string &currentFileName, const RecentNotes &notes,
                              const std::string &folder)
{
    if (!currentFileName.empty())
        return folderOf(absoluteNotePath(currentFileName, folder));
    if (!notes.empty())
        return folderOf(notes.front());
    return {};
}

bool noteFileExists(const std::string &path)
{
    // stat follows links, so a link whose target is gone counts as missing.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace quillary
