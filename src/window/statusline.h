// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notecounts.h"

#include <QLabel>
#include <QTimer>

namespace quillary {

class NoteDocument;
class NoteEditor;

// The line under the panes that tells where the editor's caret stands (the
// paragraph of the editor's text, counted from 1, and the column: the
// characters before the caret in it, plus one) and the words and characters
// of the editor's text and of the note's sections (textcounts.h).
//
// Counting costs only while it shows: the editor then counts its text as it
// changes, and the note's sections are counted once each until they change,
// which the window tells it from the note's notifications at any time.
// It refreshes once the events of a change are done.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    StatusLine(NoteEditor *editor, const NoteDocument &document, QWidget *parent);

    NoteCounts &noteCounts() { return m_noteCounts; }
    // The note or the editor changed.
    void scheduleRefresh();

    // Counting starts and stops here, not when the window is minimized.
    void setVisible(bool visible) override;

private:
    void refresh();

    NoteEditor *m_editor;
    const NoteDocument &m_document;
    NoteCounts m_noteCounts;
    QTimer m_refresh;
};

} // namespace quillary
