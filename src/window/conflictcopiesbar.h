// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/conflictcopies.h"

#include <QFileSystemWatcher>
#include <QFrame>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

class QLabel;

namespace quillary {

class NoteDocument;

// What the bar says about `copy` of the note, and about `others` more.
std::string conflictCopyOfferText(const ConflictCopy &copy, std::size_t others);

// A bar over the editor offering the copies a sync engine left beside the
// note when two machines changed it at once: Merge takes a copy into the
// open note and moves the copy to the trash, Open opens it as the note,
// Ignore passes it over for as long as this note stays open. The copies are
// looked for when the note is opened or saved and whenever its folder
// changes; like the other bars it never takes the keyboard.
class ConflictCopiesBar : public QFrame
{
    Q_OBJECT

public:
    // Runs a step of ours; a failure is shown as any command's is.
    using Runner = std::function<void(const std::function<void()> &)>;

    ConflictCopiesBar(NoteDocument &document, Runner run, QWidget *parent = nullptr);

    // Offers the copies beside the note at `notePath` (none for a new note,
    // "") and watches its folder for more from now on.
    void lookBeside(const std::string &notePath);

private:
    void lookAgain();
    void merge();
    void open();
    void ignore();

    NoteDocument &m_document;
    Runner m_run;
    QFileSystemWatcher m_folderWatch;
    // A sync engine writes a copy in steps: look once the folder is quiet.
    QTimer m_settle;
    std::string m_notePath;
    std::set<std::string> m_ignored; // for m_notePath
    std::vector<ConflictCopy> m_copies; // offered, the first shown
    QLabel *m_text;
};

} // namespace quillary
