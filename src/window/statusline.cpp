// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statusline.h"

#include "document/notedocument.h"
#include "editor/noteeditor.h"

#include <QLocale>

namespace quillary {

// Shows the caret's place and two pairs of counts, gathered only while the line is shown. The
// editor's signals and outside calls of scheduleRefresh() start a single-shot timer of zero
// length, and refresh() then reads everything anew from the editor and the document. Hiding the
// line stops both the counting and the timer. The editor and the document are not owned and must
// outlive the line's use of them.
StatusLine::StatusLine(NoteEditor *editor, const NoteDocument &document, QWidget *parent)
    : QLabel(parent)
    , m_editor(editor)
    , m_document(document)
{
    setObjectName(QStringLiteral("statusLine"));
    setAccessibleName(QStringLiteral("Status line"));
    setTextFormat(Qt::PlainText);
    setContentsMargins(4, 1, 4, 1);
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &StatusLine::refresh);
    connect(editor, &QPlainTextEdit::textChanged, this, &StatusLine::scheduleRefresh);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &StatusLine::scheduleRefresh);
}

void StatusLine::scheduleRefresh()
{
    // Starting a timer that already runs restarts it, so a burst of changes ends in one refresh.
    if (!isHidden())
        m_refresh.start();
}

void StatusLine::setVisible(bool visible)
{
    QLabel::setVisible(visible);
    // Before refresh(), which asks the editor for its counts.
    m_editor->setCounting(visible);
    if (visible)
        refresh();
    else
        m_refresh.stop();
}

void StatusLine::refresh()
{
    const QLocale locale;
    const NoteEditor::CaretSpot caret = m_editor->caretSpot();
    const TextCounts section = m_editor->counts();
    const TextCounts note = m_noteCounts.total(m_document.sections());
    setText(tr("Line %1, Column %2    Section: %3 words, %4 characters    Note: %5 words, %6 characters")
                .arg(locale.toString(caret.paragraph + 1), locale.toString(qulonglong(caret.column + 1)),
                     locale.toString(qulonglong(section.words)), locale.toString(qulonglong(section.characters)),
                     locale.toString(qulonglong(note.words)), locale.toString(qulonglong(note.characters))));
}

} // namespace quillary
