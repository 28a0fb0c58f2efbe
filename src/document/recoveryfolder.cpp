// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/recoveryfolder.h"

#include "fileio/fileread.h"
#include "fileio/ioerror.h"
#include "fileio/processstart.h"
#include "fileio/safewrite.h"
#include "fileio/statefolder.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace quillary {

namespace {

// Names, writes, reads and lists snapshot files, each tied by its name to the process it belongs
// to. snapshotFileName and instanceOfSnapshotFile are inverses, and a name that does not parse
// back is skipped when the folder is listed. staleSnapshots goes from the name to an Instance,
// asks its caller whether that one still runs, and opens a file only when it does not. It reads
// summaries from the head of each file, falling back to the whole snapshot where there is no head.
// Nothing is kept in memory between calls; the folder is the only shared state.
constexpr std::string_view kSnapshotSuffix = ".snapshot";

// The limit of 18 digits keeps std::stol in range where long has 64 bits: 999999999999999999 is
// below 2^63 - 1. The empty text is refused by itself, since all_of would accept it.
bool allDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 18
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Instance thisInstance()
{
    const long pid = long(::getpid());
    // The fallback "0" is still a run of digits, so the file name made from it parses back.
    return Instance{pid, processStartToken(pid).value_or("0")};
}

bool isRunning(const Instance &instance)
{
    const std::optional<std::string> token = processStartToken(instance.pid);
    return token && *token == instance.startToken;
}

std::string recoveryFolderPath()
{
    return stateFolderPath() + "/recovery";
}

std::string recoveryFolder()
{
    // Called for its effect: the parent folder has to exist and be accepted before anything is
    // made inside it.
    stateFolder();
    const std::string folder = recoveryFolderPath();
    makePrivateFolder(folder);
    return folder;
}

std::string snapshotFileName(const Instance &instance)
{
    // Pid 4242 with token 98765 gives "4242-98765.snapshot".
    return std::to_string(instance.pid) + "-" + instance.startToken + std::string(kSnapshotSuffix);
}

std::optional<Instance> instanceOfSnapshotFile(std::string_view name)
{
    // A bare ".snapshot" is refused too, and the size test keeps the subtraction from wrapping
    // around on shorter names.
    if (name.size() <= kSnapshotSuffix.size() || name.substr(name.size() - kSnapshotSuffix.size()) != kSnapshotSuffix)
        return std::nullopt;
    name.remove_suffix(kSnapshotSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view token = name.substr(dash + 1);
    // A leading zero is refused so that each pid has one spelling: "007-5.snapshot" is no snapshot
    // name, "0-5.snapshot" is. A second dash ends up in the token and fails there.
    if (!allDigits(pid) || !allDigits(token) || (pid.size() > 1 && pid[0] == '0'))
        return std::nullopt;
    return Instance{std::stol(std::string(pid)), std::string(token)};
}

void writeSnapshotFile(const std::string &path, const NoteState &state, const SectionList &sections)
{
    writePrivateFileFrom(path, [&](const ByteSink &sink) { writeSnapshotInPieces(state, sections, sink); });
}

NoteSnapshot readSnapshotFile(const std::string &path)
{
    NoteSnapshot snapshot;
    std::string error;
    // A snapshot that does not parse becomes an exception naming the file; an IoError from the
    // read passes through unchanged.
    if (!readSnapshot(readWholeFile(path), snapshot, error))
        throw std::runtime_error(path + ": " + error);
    return snapshot;
}

SnapshotSummary readSnapshotSummaryFile(const std::string &path)
{
    // A head is a few hundred bytes, a path at most a few thousand: one
    // piece holds it.
    constexpr std::size_t kPieceSize = 64 * 1024;
    std::string start;
    std::uint64_t fileSize = 0;
    SnapshotSummary summary;
    std::string error;
    SummaryStep step = SummaryStep::NeedMore;
    readFileInPieces(
        path, kPieceSize,
        [&](std::string_view piece) {
            start.append(piece);
            // Each try parses from the start of all that was gathered, not just the new piece, and
            // asks for more only while the head is incomplete.
            step = readSnapshotSummary(start, fileSize, summary, error);
            return step == SummaryStep::NeedMore;
        },
        {}, [&fileSize](const struct stat &opened) { fileSize = std::uint64_t(opened.st_size); });
    // The file ended before the size it had when opened: judged by what it holds.
    if (step == SummaryStep::NeedMore)
        step = readSnapshotSummary(start, start.size(), summary, error);
    // Without a head the file is read again from its beginning, and the section count is taken
    // from the sections themselves.
    if (step == SummaryStep::NoHead) {
        const NoteSnapshot snapshot = readSnapshotFile(path);
        return SnapshotSummary{snapshot.state.takenAt, snapshot.state.fileName, snapshot.sections.size()};
    }
    if (step != SummaryStep::Read)
        throw std::runtime_error(path + ": " + error);
    return summary;
}

std::vector<SnapshotOffer> staleSnapshots(const std::string &folder,
                                          const std::function<bool(const Instance &)> &running,
                                          const std::function<void(const std::string &line)> &skipped)
{
    std::vector<SnapshotOffer> offers;
    // With an error code the iterator of a folder that cannot be opened is simply at its end, so
    // the loop does not run and the reason is reported below.
    std::error_code unreadable;
    for (const auto &entry : std::filesystem::directory_iterator(folder, unreadable)) {
        const std::string name = entry.path().filename().string();
        const std::string path = entry.path().string();
        // The safe writer's temporaries: another instance may be writing one now.
        if (name.front() == '.')
            continue;
        const std::optional<Instance> instance = instanceOfSnapshotFile(name);
        if (!instance) {
            skipped("skipped " + path + ": not a snapshot file name");
            continue;
        }
        // Tested before the file is opened: the snapshot of a running instance is still in use,
        // and is passed over without a report.
        if (running(*instance))
            continue;
        try {
            const SnapshotSummary summary = readSnapshotSummaryFile(path);
            offers.push_back(SnapshotOffer{path, summary.fileName, summary.takenAt, summary.sectionCount});
        } catch (const std::exception &error) {
            // One bad file does not end the listing. The runtime_errors of the readers already
            // begin with the path; an IoError gets it here.
            skipped(std::string("skipped ") + (dynamic_cast<const IoError *>(&error) ? path + ": " : "")
                    + error.what());
        }
    }
    if (unreadable)
        skipped("cannot list " + folder + ": " + unreadable.message());
    // Equal times fall back to the path, so the order does not depend on how the folder happens to
    // be listed.
    std::sort(offers.begin(), offers.end(), [](const SnapshotOffer &a, const SnapshotOffer &b) {
        return a.takenAt != b.takenAt ? a.takenAt > b.takenAt : a.path < b.path;
    });
    return offers;
}

} // namespace quillary
