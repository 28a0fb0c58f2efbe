#include "window/noteeditor.h"

#include "window/breakmarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>

namespace quillary {

NoteEditor::NoteEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Words longer than the editor is wide break anywhere rather than spill over.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_programChange)
            Q_EMIT changed();
    });
}

std::vector<std::string> NoteEditor::lines() const
{
    std::vector<std::string> result;
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    const QTextBlock last = document()->lastBlock();
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text(); // keeps non-breaking spaces, unlike toPlainText()
        if (block == last && text.isEmpty())
            break;
        // Blocks that were never shown may not be laid out yet.
        layout->ensureBlockLayout(block);
        const QTextLayout *blockLayout = block.layout();
        const int lineCount = blockLayout->lineCount();
        if (lineCount == 0) {
            result.push_back(bytesFromEditorText(text));
            continue;
        }
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            result.push_back(bytesFromEditorText(text.mid(line.textStart(), line.textLength())));
        }
    }
    return result;
}

void NoteEditor::appendLines(const std::vector<std::string> &lines)
{
    if (lines.empty())
        return;
    const QTextDocument *doc = document();
    const bool endsWithBreak = doc->isEmpty() || doc->lastBlock().text().isEmpty();
    size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (const std::string &line : lines) {
        if (endsWithBreak)
            joined.append(line).push_back('\n');
        else
            joined.append(1, '\n').append(line);
    }
    const QString added = editorTextFromBytes(joined);
    {
        const QScopedValueRollback<bool> guard(m_programChange, true);
        // What the program appends is not the user's to undo.
        document()->setUndoRedoEnabled(false);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(added);
        document()->setUndoRedoEnabled(true);
        if (isVisible()) {
            moveCursor(QTextCursor::End); // and scroll there
        } else {
            // Scrolling lays the text out at the present width; a hidden editor
            // (the window loading its first note) gets its real width when it
            // is shown, and a long paragraph would be laid out twice.
            if (textCursor().position() != end.position())
                setTextCursor(end);
            m_revealCursorOnShow = true;
        }
    }
    Q_EMIT changed();
}

void NoteEditor::clearText()
{
    const QScopedValueRollback<bool> guard(m_programChange, true);
    clear();
}

QMimeData *NoteEditor::createMimeDataFromSelection() const
{
    QMimeData *data = QPlainTextEdit::createMimeDataFromSelection();
    const QString text = data->text();
    if (!text.contains(QChar(breakMark)))
        return data;
    // The marks are the editor's own business; others get the text without them.
    delete data;
    data = new QMimeData;
    data->setText(withoutBreakMarks(text));
    return data;
}

void NoteEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData marked;
    marked.setText(withBreakMarks(escapeUserBreakMarks(source->text())));
    QPlainTextEdit::insertFromMimeData(&marked);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().contains(QChar(breakMark))) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent escaped(event->type(), event->key(), event->modifiers(), escapeUserBreakMarks(event->text()),
                      event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&escaped);
    event->setAccepted(escaped.isAccepted());
}

void NoteEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().contains(QChar(breakMark))) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent escaped(event->preeditString(), event->attributes());
    escaped.setCommitString(escapeUserBreakMarks(event->commitString()), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&escaped);
    event->setAccepted(escaped.isAccepted());
}

void NoteEditor::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    if (m_revealCursorOnShow) {
        m_revealCursorOnShow = false;
        ensureCursorVisible();
    }
}

void NoteEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    Q_EMIT entered();
}

void NoteEditor::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Q_EMIT keyReleased(event->key());
}

} // namespace quillary
