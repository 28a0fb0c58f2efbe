#include "window/noteeditor.h"

#include "window/bytetext.h"

#include <QKeyEvent>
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
            result.push_back(encodeText(text));
            continue;
        }
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            result.push_back(encodeText(text.mid(line.textStart(), line.textLength())));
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
    const QString added = decodeBytes(joined);
    {
        const QScopedValueRollback<bool> guard(m_programChange, true);
        // What the program appends is not the user's to undo.
        document()->setUndoRedoEnabled(false);
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(added);
        document()->setUndoRedoEnabled(true);
        moveCursor(QTextCursor::End); // and scroll there
    }
    Q_EMIT changed();
}

std::vector<std::string> NoteEditor::textLines() const
{
    // One pass over the whole text: far quicker than block by block. The raw
    // text keeps non-breaking spaces and parts blocks with U+2029, which
    // decodeBytes never lets into a block.
    const QString raw = document()->toRawText();
    std::vector<std::string> text;
    text.reserve(size_t(document()->blockCount()));
    for (qsizetype start = 0;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        text.push_back(encodeText(raw.mid(start, end < 0 ? -1 : end - start)));
        if (end < 0)
            return text;
        start = end + 1;
    }
}

void NoteEditor::restoreText(const std::vector<std::string> &text)
{
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            joined.push_back('\n');
        joined.append(text[i]);
    }
    {
        const QScopedValueRollback<bool> guard(m_programChange, true);
        // The recovered text is where the user's undo starts.
        document()->setUndoRedoEnabled(false);
        setPlainText(decodeBytes(joined));
        document()->setUndoRedoEnabled(true);
        moveCursor(QTextCursor::End);
    }
    Q_EMIT changed();
}

void NoteEditor::clearText()
{
    const QScopedValueRollback<bool> guard(m_programChange, true);
    clear();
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
