// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/noteeditor.h"

#include "editor/breakmarks.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace quillary {

namespace {

// The lines `text` is laid out in, as bytes; text not laid out is one line.
void appendLaidOutLines(const QString &text, const QTextLayout &layout, std::vector<std::string> &result)
{
    if (layout.lineCount() == 0) {
        result.push_back(bytesFromEditorText(text));
        return;
    }
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        result.push_back(bytesFromEditorText(text.mid(line.textStart(), line.textLength())));
    }
}

// The displayed lines of `document`'s blocks; an empty last block starts no
// line when the document ends the text.
void appendDisplayedLines(const QTextDocument &document, bool endsText, std::vector<std::string> &result)
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document.documentLayout());
    const QTextBlock last = document.lastBlock();
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QString text = block.text(); // keeps non-breaking spaces, unlike toPlainText()
        if (endsText && block == last && text.isEmpty())
            break;
        // Blocks that were never shown may not be laid out yet.
        layout->ensureBlockLayout(block);
        appendLaidOutLines(text, *block.layout(), result);
    }
}

// How many lines appendDisplayedLines() gives for `document`, laying it out.
std::size_t laidOutLineCount(const QTextDocument &document)
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document.documentLayout());
    std::size_t count = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        count += std::size_t(std::max(1, block.layout()->lineCount()));
    }
    return count;
}

std::size_t byteCount(const std::vector<std::string> &lines)
{
    std::size_t bytes = 0;
    for (const std::string &line : lines)
        bytes += line.size() + 1;
    return bytes;
}

} // namespace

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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        underlinesFollowEdit(position, removed, added);
        m_edited = true;
        if (!m_movingWindow)
            forgetParkedCaret();
        if (m_after.empty())
            m_endPageStep.reset();
    });
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
        // A new step starts where undo stood and drops every step above it.
        m_marksSteps.erase(std::remove_if(m_marksSteps.begin(), m_marksSteps.end(),
                                          [this](MarksStep step) { return step.after > m_undoneTo; }),
                           m_marksSteps.end());
        m_undoneTo = document()->availableUndoSteps();
    });
    const auto forgetMarksStepsWhenCleared = [this] {
        if (!document()->isUndoAvailable() && !document()->isRedoAvailable()) {
            m_marksSteps.clear();
            m_undoneTo = 0;
        }
    };
    connect(document(), &QTextDocument::undoAvailable, this, forgetMarksStepsWhenCleared);
    connect(document(), &QTextDocument::redoAvailable, this, forgetMarksStepsWhenCleared);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_movingWindow && m_pageKeyHeight)
            m_pageKeyHeight->forgottenByQt = true;
        else if (!m_paging && !m_movingWindow)
            m_pageKeyHeight.reset();
        if (!m_userEdit)
            stepOffMarks(false);
        scheduleWindowCheck();
    });

    m_sectionBar = new QScrollBar(Qt::Vertical, verticalScrollBar());
    m_sectionBar->setObjectName(QStringLiteral("sectionScrollBar"));
    m_sectionBar->hide();
    verticalScrollBar()->installEventFilter(this);
    connect(m_sectionBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncingBars)
            showParagraphAtTop(value);
    });
    const auto viewChanged = [this] {
        if (!isWindowed())
            return;
        syncSectionBar();
        scheduleWindowCheck();
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, viewChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, viewChanged);
    connect(document(), &QTextDocument::blockCountChanged, this, viewChanged);
}

std::vector<std::string> NoteEditor::lines() const
{
    checkRememberedBreaks();
    // Counted first, so that a big text's lines come with no spare room the
    // note would keep: the breaks learnt meanwhile are remembered, and the
    // reading below only cuts.
    std::vector<std::string> result;
    result.reserve(displayedLineCountOutside(m_before) + laidOutLineCount(*document())
                   + displayedLineCountOutside(m_after));
    appendDisplayedOutside(m_before, false, false, result);
    appendDisplayedLines(*document(), m_after.empty(), result);
    appendDisplayedOutside(m_after, true, true, result);
    return result;
}

int NoteEditor::lineCountOf(std::string_view bytes) const
{
    QTextLayout layout(editorTextFromBytes(bytes));
    layOutAsBlocks(layout);
    return layout.lineCount();
}

void NoteEditor::appendLines(const std::vector<std::string> &lines)
{
    if (lines.empty())
        return;
    const std::size_t first =
        document()->isEmpty() ? lines.front().size() + 1 : std::size_t(document()->firstBlock().length());
    if (isWindowed()
        || !fitsInWindow(std::size_t(document()->blockCount()) + lines.size(),
                         std::size_t(document()->characterCount()) + byteCount(lines), first)) {
        // The same rule in paragraphs: lines after an empty last paragraph
        // take its place and leave an empty one after them.
        const ViewTop top = viewTop();
        collectOutside();
        const bool endsWithBreak = m_before.fromTop(0).empty();
        if (endsWithBreak)
            m_before.pop();
        for (const std::string &line : lines)
            m_before.push(line);
        if (endsWithBreak)
            m_before.push({});
        showEndOfText(top);
        Q_EMIT changed();
        return;
    }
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
    std::vector<std::string> window;
    const std::vector<std::string_view> views = paragraphViews(window);
    return {views.begin(), views.end()};
}

std::vector<std::string_view> NoteEditor::paragraphViews(std::vector<std::string> &window) const
{
    window = windowParagraphs();
    std::vector<std::string_view> text;
    text.reserve(std::size_t(paragraphCount()));
    for (std::size_t i = 0; i < m_before.size(); ++i)
        text.push_back(m_before.at(i));
    text.insert(text.end(), window.begin(), window.end());
    for (std::size_t i = 0; i < m_after.size(); ++i)
        text.push_back(m_after.fromTop(i));
    return text;
}

void NoteEditor::restoreText(const std::vector<std::string> &text)
{
    m_before.clear();
    m_after.clear();
    if (!fitsInWindow(text.size(), byteCount(text), text.empty() ? 0 : text.front().size() + 1)) {
        for (const std::string &paragraph : text)
            m_before.push(paragraph);
        showEndOfText({}); // as a new text's view, from the start
        Q_EMIT changed();
        return;
    }
    forgetParkedCaret();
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
    syncSectionBar();
    Q_EMIT changed();
}

void NoteEditor::replaceAsUser(QTextCursor range, const QString &text)
{
    setTextCursor(range);
    userEdit([&] { insertPlainText(escapeUserBreakMarks(text)); }, false);
}

void NoteEditor::clearText()
{
    m_before.clear();
    m_after.clear();
    forgetParkedCaret();
    syncSectionBar();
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
    unpark(); // pasted from the menu while the caret waits outside the window
    userEdit([&] { QPlainTextEdit::insertFromMimeData(&escaped); }, false);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    prepareWindowForKey(event);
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
            // Only when it moved: setting the caret scrolls to it before the
            // key's edit, where Qt scrolls to it only after.
            if (cursor.position() != textCursor().position()) {
                const QScopedValueRollback<bool> quiet(m_userEdit, true);
                setTextCursor(cursor);
            }
        }
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->matches(QKeySequence::Undo) ? undoEdit() : redoEdit();
        return;
    }
    if (isPageKey(event)) {
        userEdit([&] { pageKey(event); }, backwards);
        return;
    }
    if (!event->text().contains(QChar(breakMark))) {
        userEdit([&] { QPlainTextEdit::keyPressEvent(event); }, backwards);
        return;
    }
    QKeyEvent escaped(event->type(), event->key(), event->modifiers(), escapeUserBreakMarks(event->text()),
                      event->isAutoRepeat(), ushort(event->count()));
    userEdit([&] { QPlainTextEdit::keyPressEvent(&escaped); }, backwards);
    event->setAccepted(escaped.isAccepted());
}

void NoteEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
        unpark();
    if (!event->commitString().contains(QChar(breakMark))) {
        userEdit([&] { QPlainTextEdit::inputMethodEvent(event); }, false);
        return;
    }
    QInputMethodEvent escaped(event->preeditString(), event->attributes());
    escaped.setCommitString(escapeUserBreakMarks(event->commitString()), event->replacementStart(),
                            event->replacementLength());
    userEdit([&] { QPlainTextEdit::inputMethodEvent(&escaped); }, false);
    event->setAccepted(escaped.isAccepted());
}

void NoteEditor::userEdit(const std::function<void()> &edit, bool backwards)
{
    const int caret = textCursor().position();
    {
        const QScopedValueRollback<bool> guard(m_userEdit, true);
        // Text before the selection stays where it was; the edit ends at the
        // caret (or, for a deleting key at the start of a line, before it).
        const int from = textCursor().selectionStart();
        m_edited = false;
        // Qt's own undo step, never one of ours around it: within an open
        // edit block Qt finds the caret on lines laid out for the text
        // before the edit, which the edit may have made too short.
        edit();
        if (m_edited) { // not for keys that only move
            const int at = textCursor().position();
            const int before = document()->availableUndoSteps();
            remarkBlocks(std::min(from, at), std::max(from, at));
            if (document()->availableUndoSteps() > before)
                m_marksSteps.push_back({before, document()->availableUndoSteps()});
        }
    }
    stepOffMarks(backwards && textCursor().position() < caret);
}

void NoteEditor::remarkBlocks(int from, int to)
{
    // An edit can lengthen, shorten, split or join a long word: mark the
    // blocks it touched as if they had been loaded, in one undo step that
    // undo and redo take together with the edit's.
    const QScopedValueRollback<bool> guard(m_programChange, true);
    QTextCursor marks;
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
        if (marks.isNull()) {
            // Undoing a step takes the caret to where its edit block began.
            marks = QTextCursor(document());
            marks.setPosition(block.position() + int(head));
            marks.beginEditBlock();
        }
        marks.setPosition(block.position() + int(head));
        marks.setPosition(block.position() + int(text.size() - tail), QTextCursor::KeepAnchor);
        marks.insertText(wanted.mid(head, wanted.size() - head - tail));
    }
    if (!marks.isNull())
        marks.endEditBlock();
}

bool NoteEditor::marksStepBetween(int before, int after) const
{
    return std::any_of(m_marksSteps.begin(), m_marksSteps.end(), [&](MarksStep step) {
        return (before < 0 || step.before == before) && (after < 0 || step.after == after);
    });
}

void NoteEditor::undoEdit()
{
    const bool marksOnTop = marksStepBetween(-1, document()->availableUndoSteps());
    undo();
    if (marksOnTop)
        undo();
    m_undoneTo = document()->availableUndoSteps();
    stepOffMarks(false);
}

void NoteEditor::redoEdit()
{
    redo();
    if (marksStepBetween(document()->availableUndoSteps(), -1)) {
        // Where the edit left the caret, among the characters the user sees.
        const QTextBlock block = textCursor().block();
        const int blockNumber = block.blockNumber();
        const int column = textCursor().positionInBlock();
        const int visible = int(column - QStringView(block.text()).left(column).count(QChar(breakMark)));
        redo();
        const QTextBlock marked = document()->findBlockByNumber(blockNumber);
        const QString text = marked.text();
        int at = 0;
        for (int seen = 0; at < text.size() && (seen < visible || text[at] == QChar(breakMark)); ++at) {
            if (text[at] != QChar(breakMark))
                ++seen;
        }
        QTextCursor cursor = textCursor();
        cursor.setPosition(marked.position() + at);
        const QScopedValueRollback<bool> quiet(m_userEdit, true);
        setTextCursor(cursor);
    }
    m_undoneTo = document()->availableUndoSteps();
    stepOffMarks(false);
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
    syncSectionBar();
    scheduleWindowCheck();
    scheduleBreakFill();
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
