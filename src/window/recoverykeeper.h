// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/recoveryfolder.h"
#include "window/forkedwork.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace quillary {

// Keeps a snapshot of the note in the recovery folder while it has changes
// that are not saved or not accepted, so that a crash, a kill or a lost
// session costs at most the typing since the last pause. Writing waits for
// a pause, so it never slows a keystroke, and never shows a box: a failure
// is told once on stderr and through writeFailed().
//
// The snapshot after a pause is written by a copy of the process
// (ForkedWork), which sees the note as it stood at the pause however the
// user goes on: the window waits for the fork alone, not for copying and
// writing the text, though the fork grows with the memory the process
// holds. One is written at a time; a pause meanwhile writes again after
// it. Where no copy can be made, and when the program ends (writeNow), the
// window writes it itself. Discarding, adopting or writing now ends a copy
// still at work first, so that nothing it would write can come back later.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    struct Source {
        // Whether the note has anything that is not saved or not accepted.
        std::function<bool()> hasChanges;
        // The state to keep but the editor's text.
        std::function<NoteState()> state;
        // The editor's text as NoteState::editorText holds it: read by the
        // copy of the process, as it stood at the pause.
        std::function<std::vector<std::string>()> editorText;
        // The note's own sections.
        std::function<const SectionList &()> sections;
    };

    // A negative delay keeps nothing, ever.
    RecoveryKeeper(Source source, int delayMs, QObject *parent = nullptr);

    // The note or the editor changed: snapshot after the next pause, or at
    // once forget our snapshot when nothing is left unsaved.
    void noteChanged();
    // Snapshot now, when there is anything to keep (the program is ending);
    // done when this returns. False when there was and it could not be kept.
    bool writeNow();
    // The note was closed or replaced by the user's choice: no snapshot.
    void discard();
    // The snapshot at `path`, just recovered into this note, becomes ours.
    void adopt(const std::string &path);

    // Whether a snapshot is being written in the background.
    bool writing() const { return m_writer.running(); }

Q_SIGNALS:
    void writeFailed(const QString &reason);
    // A snapshot was kept again after writeFailed().
    void writesWorkAgain();

private:
    void writeAfterPause();
    // Takes the snapshot; writes it in a copy of the process when
    // `inBackground` and one can be made, here otherwise. False when it
    // failed here.
    bool write(bool inBackground);
    // Writes the snapshot of `state` with the editor's text to `path`.
    void keep(const std::string &path, NoteState state) const;
    void written(const std::optional<std::string> &failure);
    // Ends the snapshot being written, and forgets one due after it.
    void stopWriting();

    Source m_source;
    const bool m_enabled;
    const std::string m_fileName; // in the recovery folder
    QTimer m_timer;
    std::string m_path;
    // Whether a snapshot of ours may be at m_path.
    bool m_fileMayExist = false;
    // Told once until a write succeeds again.
    bool m_failureTold = false;
    ForkedWork m_writer;
    bool m_writeAgain = false;
};

} // namespace quillary
