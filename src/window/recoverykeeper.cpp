// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/recoverykeeper.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <unistd.h>

namespace quillary {

// Turns changes to the note into a snapshot under one file name for the whole run. Each change
// restarts a single-shot timer; when it runs out, write() takes the state and has keep() write it,
// in a copy of the process or here. The outcome goes to written(), which tells the first failure
// in a row and starts a snapshot that fell due meanwhile.
RecoveryKeeper::RecoveryKeeper(Source source, int delayMs, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_enabled(delayMs >= 0)
    , m_fileName(snapshotFileName(thisInstance()))
    , m_writer([this](const std::optional<std::string> &failure) { written(failure); })
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { writeAfterPause(); });
}

void RecoveryKeeper::noteChanged()
{
    if (!m_enabled)
        return;
    if (m_source.hasChanges()) {
        // Starting a running timer begins its delay anew: at 2000 ms, changes at 0 and 1500 give
        // one snapshot, at 3500.
        m_timer.start();
        return;
    }
    m_timer.stop();
    discard();
}

bool RecoveryKeeper::writeNow()
{
    m_timer.stop();
    if (!m_enabled)
        return !m_source.hasChanges();
    // Older than what is written now, and it must not land after it.
    stopWriting();
    if (m_source.hasChanges())
        return write(false);
    discard();
    return true;
}

void RecoveryKeeper::discard()
{
    m_timer.stop();
    stopWriting();
    if (!m_fileMayExist)
        return;
    ::unlink(m_path.c_str());
    m_fileMayExist = false;
}

void RecoveryKeeper::adopt(const std::string &path)
{
    // A snapshot of the note just replaced must not land over the adopted one.
    stopWriting();
    // Renamed, so that a kill in between leaves the snapshot under one name
    // or the other, never under none.
    try {
        const std::string ours = recoveryFolder() + "/" + m_fileName;
        if (std::rename(path.c_str(), ours.c_str()) == 0) {
            m_path = ours;
            m_fileMayExist = true;
        }
    } catch (const std::exception &) {
        // Left where it was: the next write reports the folder.
    }
    // Starts the timer when the recovered note counts as changed; otherwise the file just adopted
    // is deleted.
    noteChanged();
}

void RecoveryKeeper::writeAfterPause()
{
    // Only a flag, so several pauses during one write lead to a single further snapshot.
    if (m_writer.running())
        m_writeAgain = true;
    else
        write(true);
}

bool RecoveryKeeper::write(bool inBackground)
{
    try {
        m_path = recoveryFolder() + "/" + m_fileName;
        NoteState state = m_source.state();
        state.takenAt = std::int64_t(std::time(nullptr));
        // Set before writing starts, so that discard() also removes the file of a write that was
        // cut short.
        m_fileMayExist = true;
        // The copy process gets its own copy of `state`, because the fallback below still needs it
        // when start() returns false.
        if (inBackground && m_writer.start([this, path = m_path, state] { keep(path, state); }))
            return true;
        keep(m_path, std::move(state));
        written(std::nullopt);
        return true;
    } catch (const std::exception &error) {
        written(std::string(error.what()));
        return false;
    }
}

void RecoveryKeeper::keep(const std::string &path, NoteState state) const
{
    // Read here and not in write(), so that in the background case the copy process does this
    // work, not the window.
    state.editorText = m_source.editorText();
    writeSnapshotFile(path, state, m_source.sections());
}

void RecoveryKeeper::written(const std::optional<std::string> &failure)
{
    if (!failure) {
        if (m_failureTold)
            Q_EMIT writesWorkAgain();
        m_failureTold = false;
    } else if (!m_failureTold) {
        m_failureTold = true;
        const std::string text = "Cannot keep recovery snapshots in " + recoveryFolderPath() + ": " + *failure;
        std::fprintf(stderr, "quillary: %s\n", text.c_str());
        Q_EMIT writeFailed(QString::fromLocal8Bit(text.c_str()));
    }
    if (m_writeAgain && !m_writer.running()) {
        // Cleared first, because write() can come straight back here through written().
        m_writeAgain = false;
        write(true);
    }
}

void RecoveryKeeper::stopWriting()
{
    m_writer.cancel();
    m_writeAgain = false;
}

} // namespace quillary
