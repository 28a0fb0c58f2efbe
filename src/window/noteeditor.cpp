#include "window/noteeditor.h"

#include "window/breakmarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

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
    connect(document(), &QTextDocument::contentsChange, this, [this] { m_edited = true; });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_userEdit)
            stepOffMarks(false);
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
    // Converted and inserted a few megabytes at a time: a big section never
    // exists as one more copy of all its bytes, and one of all its text.
    constexpr size_t chunkSize = size_t(4) << 20;
    const QScopedValueRollback<bool> guard(m_programChange, true);
    // What the program appends is not the user's to undo.
    document()->setUndoRedoEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    std::string chunk;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (endsWithBreak)
            chunk.append(lines[i]).push_back('\n');
        else
            chunk.append(1, '\n').append(lines[i]);
        if (chunk.size() >= chunkSize || i + 1 == lines.size()) {
            end.insertText(editorTextFromBytes(chunk));
            chunk.clear();
        }
    }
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
    Q_EMIT changed();
}

std::vector<std::string> NoteEditor::textLines() const
{
    // One pass over the whole text: far quicker than block by block. The raw
    // text keeps non-breaking spaces and parts blocks with U+2029, which
    // the bytes never bring into a block.
    const QString raw = document()->toRawText();
    std::vector<std::string> text;
    text.reserve(size_t(document()->blockCount()));
    for (qsizetype start = 0;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        text.push_back(bytesFromEditorText(raw.mid(start, end < 0 ? -1 : end - start)));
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
        setPlainText(editorTextFromBytes(joined));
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
    QMimeData escaped;
    escaped.setText(escapeUserBreakMarks(source->text()));
    userEdit([&] { QPlainTextEdit::insertFromMimeData(&escaped); }, false, true);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    const bool backwards = event->matches(QKeySequence::MoveToPreviousChar)
        || event->matches(QKeySequence::SelectPreviousChar) || event->matches(QKeySequence::MoveToPreviousWord)
        || event->matches(QKeySequence::SelectPreviousWord);
    if (!textCursor().hasSelection()) {
        // A deleting key takes the character the user sees, not a mark in front of it.
        const bool back = event->matches(QKeySequence::DeleteStartOfWord) || event->key() == Qt::Key_Backspace;
        const bool forth = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
        if (back || forth) {
            QTextCursor cursor = textCursor();
            while (document()->characterAt(back ? cursor.position() - 1 : cursor.position()) == QChar(breakMark))
                cursor.setPosition(cursor.position() + (back ? -1 : 1));
            const QScopedValueRollback<bool> quiet(m_userEdit, true);
            setTextCursor(cursor);
        }
    }
    if (!event->text().contains(QChar(breakMark))) {
        userEdit([&] { QPlainTextEdit::keyPressEvent(event); }, backwards, nearLongWord());
        return;
    }
    QKeyEvent escaped(event->type(), event->key(), event->modifiers(), escapeUserBreakMarks(event->text()),
                      event->isAutoRepeat(), ushort(event->count()));
    userEdit([&] { QPlainTextEdit::keyPressEvent(&escaped); }, backwards, nearLongWord());
    event->setAccepted(escaped.isAccepted());
}

void NoteEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().contains(QChar(breakMark))) {
        userEdit([&] { QPlainTextEdit::inputMethodEvent(event); }, false, nearLongWord());
        return;
    }
    QInputMethodEvent escaped(event->preeditString(), event->attributes());
    escaped.setCommitString(escapeUserBreakMarks(event->commitString()), event->replacementStart(),
                            event->replacementLength());
    userEdit([&] { QPlainTextEdit::inputMethodEvent(&escaped); }, false, nearLongWord());
    event->setAccepted(escaped.isAccepted());
}

bool NoteEditor::nearLongWord() const
{
    const QTextCursor cursor = textCursor();
    for (const int at : {cursor.anchor(), cursor.position()}) {
        const QTextBlock block = document()->findBlock(at);
        if (block.length() > breakMarkRunLength || block.text().contains(QChar(breakMark)))
            return true;
    }
    return false;
}

void NoteEditor::userEdit(const std::function<void()> &edit, bool backwards, bool oneUndoStep)
{
    const int caret = textCursor().position();
    {
        const QScopedValueRollback<bool> guard(m_userEdit, true);
        // Text before the selection stays where it was; the edit ends at the
        // caret (or, for a deleting key at the start of a line, before it).
        const int from = textCursor().selectionStart();
        m_edited = false;
        // The edit and its new marks are undone together. Only then: typing
        // in ordinary text keeps Qt's merging of keystrokes into one step.
        QTextCursor step(document());
        if (oneUndoStep)
            step.beginEditBlock();
        edit();
        if (oneUndoStep)
            step.endEditBlock(); // reports the change
        if (m_edited) { // not for keys that only move
            const int at = textCursor().position();
            remarkBlocks(std::min(from, at), std::max(from, at));
        }
    }
    stepOffMarks(backwards && textCursor().position() < caret);
}

void NoteEditor::remarkBlocks(int from, int to)
{
    // An edit can lengthen, shorten, split or join a long word: mark the
    // blocks it touched as if they had been loaded, inside the edit's undo step.
    const QScopedValueRollback<bool> guard(m_programChange, true);
    const int lastNumber = document()->findBlock(std::min(to, document()->characterCount() - 1)).blockNumber();
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.blockNumber() <= lastNumber;
         block = block.next()) {
        const QString text = block.text();
        if (text.size() <= breakMarkRunLength && !text.contains(QChar(breakMark)))
            continue;
        const QString wanted = withBreakMarks(withoutBreakMarks(text));
        if (wanted == text)
            continue;
        // Replace only the part that differs, so that the caret stays put.
        qsizetype head = 0;
        while (head < text.size() && head < wanted.size() && text[head] == wanted[head])
            ++head;
        qsizetype tail = 0;
        while (tail < text.size() - head && tail < wanted.size() - head
               && text[text.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
            ++tail;
        QTextCursor cursor(document());
        cursor.joinPreviousEditBlock();
        cursor.setPosition(block.position() + int(head));
        cursor.setPosition(block.position() + int(text.size() - tail), QTextCursor::KeepAnchor);
        cursor.insertText(wanted.mid(head, wanted.size() - head - tail));
        cursor.endEditBlock();
    }
}

void NoteEditor::stepOffMarks(bool backwards)
{
    // Before and after a mark is the same place on screen: the caret rests
    // only after it, so that moving by a character always moves visibly.
    QTextCursor cursor = textCursor();
    if (document()->characterAt(cursor.position()) != QChar(breakMark))
        return;
    const QTextCursor::MoveMode mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    while (document()->characterAt(cursor.position()) == QChar(breakMark)) {
        if (backwards)
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
        else
            cursor.setPosition(cursor.position() + 1, mode);
    }
    const QScopedValueRollback<bool> quiet(m_userEdit, true);
    setTextCursor(cursor);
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
