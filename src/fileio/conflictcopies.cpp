// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/conflictcopies.h"

#include "fileio/folderentry.h"
#include "fileio/pathparts.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quillary {

namespace {

// Reads a name from left to right against a pattern's pieces; every step
// moves past what it matched or fails, so a pattern is a chain of steps.
class NameReader {
public:
    explicit NameReader(std::string_view rest)
        : m_rest(rest)
    {
    }

    bool literal(std::string_view text)
    {
        if (m_rest.substr(0, text.size()) != text)
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }

    // Byte ranges, not <cctype>: the locale the window sets must not widen them.
    bool digits(std::size_t count) { return run(count, isDigit); }

    // Syncthing's short device id: base32, upper case letters and digits.
    bool deviceId()
    {
        return run(7, [](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); });
    }

    // "YYYYMMDD-HHMMSS" / "YYYY-MM-DD" / "YYYY-MM-DD HHMMSS"
    bool compactStamp() { return digits(8) && literal("-") && digits(6); }
    bool dashedDate() { return digits(4) && literal("-") && digits(2) && literal("-") && digits(2); }

    // A name of at least one byte, a device's or a user's, then `end`, then
    // what `rest` accepts. The name may hold `end` itself, so each `end` is
    // tried, from the last one back.
    template<typename Rest>
    bool nameBefore(std::string_view end, Rest rest)
    {
        for (std::size_t at = m_rest.rfind(end); at != std::string_view::npos && at > 0;
             at = m_rest.rfind(end, at - 1)) {
            NameReader after(m_rest.substr(at + end.size()));
            if (rest(after)) {
                m_rest = after.m_rest;
                return true;
            }
        }
        return false;
    }

    // " (N)" as Dropbox numbers a second copy of the same day.
    void optionalNumber()
    {
        NameReader copy(m_rest);
        if (!copy.literal(" ("))
            return;
        const std::size_t count = std::min(copy.m_rest.find_first_not_of(kDigits), copy.m_rest.size());
        if (count > 0 && copy.digits(count) && copy.literal(")"))
            m_rest = copy.m_rest;
    }

    bool atEnd() const { return m_rest.empty(); }

private:
    static constexpr std::string_view kDigits = "0123456789";
    static bool isDigit(char c) { return kDigits.find(c) != std::string_view::npos; }

    template<typename Accepts>
    bool run(std::size_t count, Accepts accepts)
    {
        if (m_rest.size() < count || !std::all_of(m_rest.begin(), m_rest.begin() + std::ptrdiff_t(count), accepts))
            return false;
        m_rest.remove_prefix(count);
        return true;
    }

    std::string_view m_rest;
};

bool isSyncthingTail(NameReader reader)
{
    if (!reader.literal(".sync-conflict-") || !reader.compactStamp())
        return false;
    if (reader.atEnd())
        return true;
    return reader.literal("-") && reader.deviceId() && reader.atEnd();
}

bool isNextcloudTail(NameReader reader)
{
    NameReader old = reader;
    if (old.literal("_conflict-") && old.compactStamp() && old.atEnd())
        return true;
    if (!reader.literal(" (conflicted copy "))
        return false;
    const auto dateToEnd = [](NameReader &r) {
        return r.dashedDate() && r.literal(" ") && r.digits(6) && r.literal(")") && r.atEnd();
    };
    NameReader plain = reader;
    return dateToEnd(plain) || reader.nameBefore(" ", dateToEnd);
}

bool isDropboxTail(NameReader reader)
{
    if (!reader.literal(" ("))
        return false;
    return reader.nameBefore("'s conflicted copy ", [](NameReader &r) {
        if (!r.dashedDate() || !r.literal(")"))
            return false;
        r.optionalNumber();
        return r.atEnd();
    });
}

} // namespace

std::optional<SyncEngine> conflictCopyEngine(const std::string &noteName, const std::string &candidateName)
{
    // The engines put their mark between the stem and the last extension.
    const std::size_t stemEnd = extensionStart(noteName);
    const std::string_view stem(noteName.data(), stemEnd);
    const std::string_view extension(noteName.data() + stemEnd, noteName.size() - stemEnd);
    const std::string_view candidate(candidateName);
    if (candidate.size() <= noteName.size() || candidate.substr(0, stem.size()) != stem
        || candidate.substr(candidate.size() - extension.size()) != extension)
        return std::nullopt;
    const NameReader middle(candidate.substr(stem.size(), candidate.size() - stem.size() - extension.size()));
    if (isSyncthingTail(middle))
        return SyncEngine::Syncthing;
    if (isNextcloudTail(middle))
        return SyncEngine::Nextcloud;
    if (isDropboxTail(middle))
        return SyncEngine::Dropbox;
    return std::nullopt;
}

std::vector<ConflictCopy> findConflictCopies(const std::string &notePath)
{
    const FolderEntry note = openFolderOf(notePath);
    std::vector<ConflictCopy> copies;
    if (!note.folderReadable)
        return copies;
    const int listing = ::openat(note.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = listing < 0 ? nullptr : ::fdopendir(listing);
    if (folder == nullptr) {
        if (listing >= 0)
            ::close(listing);
        return copies;
    }
    const std::string folderPart = notePath.substr(0, notePath.size() - note.name.size());
    while (const dirent *entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        const std::optional<SyncEngine> engine = conflictCopyEngine(note.name, name);
        struct stat st {};
        if (engine && ::fstatat(note.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            copies.push_back({folderPart + name, *engine});
    }
    ::closedir(folder);
    std::sort(copies.begin(), copies.end(),
              [](const ConflictCopy &a, const ConflictCopy &b) { return a.path < b.path; });
    return copies;
}

} // namespace quillary
