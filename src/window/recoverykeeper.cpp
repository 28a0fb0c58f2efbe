#include "window/recoverykeeper.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <unistd.h>

namespace quillary {

RecoveryKeeper::RecoveryKeeper(Source source, int delayMs, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_enabled(delayMs >= 0)
    , m_fileName(snapshotFileName(thisInstance()))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { write(); });
}

void RecoveryKeeper::noteChanged()
{
    if (!m_enabled)
        return;
    if (m_source.hasChanges()) {
        m_timer.start();
        return;
    }
    m_timer.stop();
    discard();
}

void RecoveryKeeper::writeNow()
{
    m_timer.stop();
    if (!m_enabled)
        return;
    if (m_source.hasChanges())
        write();
    else
        discard();
}

void RecoveryKeeper::discard()
{
    m_timer.stop();
    if (!m_written)
        return;
    ::unlink(m_path.c_str());
    m_written = false;
}

void RecoveryKeeper::adopt(const std::string &path)
{
    // Renamed, so that a kill in between leaves the snapshot under one name
    // or the other, never under none.
    try {
        const std::string ours = recoveryFolder() + "/" + m_fileName;
        if (std::rename(path.c_str(), ours.c_str()) == 0) {
            m_path = ours;
            m_written = true;
        }
    } catch (const std::exception &) {
        // Left where it was: the next write reports the folder.
    }
    noteChanged();
}

void RecoveryKeeper::write()
{
    try {
        m_path = recoveryFolder() + "/" + m_fileName;
        NoteState state = m_source.state();
        state.takenAt = std::int64_t(std::time(nullptr));
        writeSnapshotFile(m_path, state, m_source.sections());
        m_written = true;
        m_failureTold = false;
    } catch (const std::exception &error) {
        if (m_failureTold)
            return;
        m_failureTold = true;
        std::fprintf(stderr, "quillary: cannot keep a recovery snapshot: %s\n", error.what());
        Q_EMIT writeFailed(QStringLiteral("Cannot keep a recovery snapshot: ") + QString::fromLocal8Bit(error.what()));
    }
}

} // namespace quillary
