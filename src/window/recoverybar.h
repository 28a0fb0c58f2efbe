// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/recoveryfolder.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillary {

class NoteDocument;
class Prompts;
class RecoveryKeeper;

// What the bar says about `offer`, and about `others` older snapshots.
std::string recoveryOfferText(const SnapshotOffer &offer, std::size_t others);
// The question asked before a kept snapshot is thrown away.
std::string discardQuestionText(const SnapshotOffer &offer);

// A bar over the editor offering notes that earlier runs left unsaved when
// they ended without a clean close: Recover opens the newest as the note,
// Discard throws it away after asking, Later hides the bar. It is no box,
// so start-up, the note named on the command line and every question go on
// as they would without it.
class RecoveryBar : public QFrame
{
    Q_OBJECT

public:
    // Runs a step of ours; a failure is shown as any command's is.
    using Runner = std::function<void(const std::function<void()> &)>;

    RecoveryBar(NoteDocument &document, Prompts &prompts, RecoveryKeeper &keeper, Runner run,
                QWidget *parent = nullptr);

    // Looks for snapshots of runs that ended and offers the newest; hides
    // when there are none. Files that are no snapshots are told on stderr.
    void offerStaleSnapshots();

private:
    void recover();
    void discard();

    NoteDocument &m_document;
    Prompts &m_prompts;
    RecoveryKeeper &m_keeper;
    Runner m_run;
    std::vector<SnapshotOffer> m_offers;
    QLabel *m_text;
};

} // namespace quillary
