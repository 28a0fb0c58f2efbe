#pragma once

#include "document/recoveryfolder.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace quillary {

// Keeps a snapshot of the note in the recovery folder while it has changes
// that are not saved or not accepted, so that a crash, a kill or a lost
// session costs at most the typing since the last pause. Writing waits for
// a pause, so it never slows a keystroke, and never shows a box: a failure
// is told once on stderr and through writeFailed().
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    struct Source {
        // Whether the note has anything that is not saved or not accepted.
        std::function<bool()> hasChanges;
        // The state to keep; the sections are the note's own.
        std::function<NoteState()> state;
        std::function<const SectionList &()> sections;
    };

    // A negative delay keeps nothing, ever.
    RecoveryKeeper(Source source, int delayMs, QObject *parent = nullptr);

    // The note or the editor changed: snapshot after the next pause, or at
    // once forget our snapshot when nothing is left unsaved.
    void noteChanged();
    // Snapshot now, when there is anything to keep (the program is ending).
    void writeNow();
    // The note was closed or replaced by the user's choice: no snapshot.
    void discard();
    // The snapshot at `path`, just recovered into this note, becomes ours.
    void adopt(const std::string &path);

Q_SIGNALS:
    void writeFailed(const QString &reason);

private:
    void write();

    Source m_source;
    const bool m_enabled;
    const std::string m_fileName; // in the recovery folder
    QTimer m_timer;
    std::string m_path;
    bool m_written = false;
    // Told once until a write succeeds again.
    bool m_failureTold = false;
};

} // namespace quillary
