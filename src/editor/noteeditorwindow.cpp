// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's window over a big text: the document holds the paragraphs
// around what is in view, the rest waits in two stacks of bytes, and the
// window moves as the view nears one of its ends. A scroll bar of our own
// lies over the document's and stands for the whole text.
#include "editor/breakmarks.h"
#include "editor/noteeditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace quillary {

int NoteEditor::paragraphCount() const
{
    return int(m_before.size() + m_after.size()) + document()->blockCount();
}

NoteEditor::Span NoteEditor::window() const
{
    return {windowStart(), windowStart() + document()->blockCount()};
}

bool NoteEditor::fitsInWindow(std::size_t paragraphs, std::size_t characters, std::size_t first) const
{
    // The window is filled from the end while it is below the limits, so
    // the first paragraph may take it over the size limit.
    return paragraphs <= std::size_t(m_limits.paragraphs) && characters - first < std::size_t(m_limits.characters);
}

QTextBlock NoteEditor::paragraphBlock(int paragraph)
{
    if (paragraph < 0 || paragraph >= paragraphCount())
        return {};
    bringIntoWindow(paragraph, paragraph);
    // The caller places the caret there.
    forgetParkedCaret();
    return document()->findBlockByNumber(paragraph - windowStart());
}

qsizetype NoteEditor::paragraphSize(int paragraph) const
{
    const Span shown = window();
    if (paragraph < shown.begin)
        return qsizetype(m_before.at(std::size_t(paragraph)).size());
    if (paragraph >= shown.end)
        return qsizetype(m_after.fromTop(std::size_t(paragraph - shown.end)).size());
    return document()->findBlockByNumber(paragraph - shown.begin).length();
}

int NoteEditor::pageLines() const
{
    // Lines are at least a font's height; one more for a line a page key leaves half shown.
    return viewport()->height() / std::max(1, fontMetrics().height()) + 2;
}

int NoteEditor::displayedLineCount(int paragraph) const
{
    const Span shown = window();
    if (shown.contains(paragraph)) {
        const QTextBlock block = document()->findBlockByNumber(paragraph - shown.begin);
        qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout())->ensureBlockLayout(block);
        return block.layout()->lineCount();
    }
    // Outside, from the breaks remembered for F4, which this learns in turn.
    const bool before = paragraph < shown.begin;
    const LineStack &lines = before ? m_before : m_after;
    const std::size_t index = before ? std::size_t(paragraph) : m_after.size() - 1 - std::size_t(paragraph - shown.end);
    checkRememberedBreaks();
    Breaks breaks;
    breaksOf(lines, index, breaks);
    return int(breaks.size()) + 1;
}

NoteEditor::Span NoteEditor::reachOf(int first, int last) const
{
    Span span{first, last + 1};
    const int total = paragraphCount();
    for (int lines = 0; lines < pageLines() && span.begin > 0;)
        lines += displayedLineCount(--span.begin);
    for (int lines = 0; lines < pageLines() && span.end < total;)
        lines += displayedLineCount(span.end++);
    // And a paragraph more: Qt scrolls over whole paragraphs, and the
    // document's first and last have margins the others lack.
    return {std::max(span.begin - 1, 0), std::min(span.end + 1, total)};
}

NoteEditor::Span NoteEditor::windowAround(Span reach) const
{
    const int total = paragraphCount();
    Span span = reach;
    qsizetype size = 0;
    for (int paragraph = span.begin; paragraph < span.end; ++paragraph)
        size += paragraphSize(paragraph);
    // Grows by turns before and after, so that what is in view sits in the middle.
    for (bool grew = true; grew;) {
        grew = false;
        for (const bool before : {true, false}) {
            if (span.end - span.begin >= m_limits.paragraphs || size >= m_limits.characters)
                return span;
            if (before && span.begin > 0) {
                size += paragraphSize(--span.begin);
                grew = true;
            } else if (!before && span.end < total) {
                size += paragraphSize(span.end++);
                grew = true;
            }
        }
    }
    return span;
}

std::vector<std::string> NoteEditor::windowParagraphs() const
{
    // One pass over the whole text: far quicker than block by block. The raw
    // text keeps non-breaking spaces and parts blocks with U+2029, which
    // the bytes never bring into a block.
    const QString raw = document()->toRawText();
    std::vector<std::string> text;
    text.reserve(std::size_t(document()->blockCount()));
    for (qsizetype start = 0;;) {
        const qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        text.push_back(bytesFromEditorText(raw.mid(start, end < 0 ? -1 : end - start)));
        if (end < 0)
            return text;
        start = end + 1;
    }
}

void NoteEditor::replaceDocumentText(const std::vector<std::string> &paragraphs)
{
    std::size_t size = 0;
    for (const std::string &paragraph : paragraphs)
        size += paragraph.size() + 1;
    std::string joined;
    joined.reserve(size);
    for (const std::string &paragraph : paragraphs) {
        if (&paragraph != &paragraphs.front())
            joined.push_back('\n');
        joined.append(paragraph);
    }
    const QScopedValueRollback<bool> moving(m_movingWindow, true);
    const QScopedValueRollback<bool> quiet(m_programChange, true);
    // Edits before the window moved cannot be undone in the new one.
    document()->setUndoRedoEnabled(false);
    // New blocks, counted as a line each until laid out: blocks an edit kept
    // keep their old counts, and Qt sets the scroll range from a mix of both.
    document()->setPlainText(editorTextFromBytes(joined));
    document()->setUndoRedoEnabled(true);
}

void NoteEditor::setWindow(Span target, ViewTop top)
{
    const Span shown = window();
    if (target == shown)
        return;
    const Caret caret = m_parked ? *m_parked
                                 : Caret{placeOf(textCursor().anchor()), placeOf(textCursor().position()),
                                         textCursor().verticalMovementX()};
    // Everything shown goes back among the paragraphs before it; paragraphs
    // cross over until those before end where the target ends, and the
    // target's come off the top.
    putWindowBefore();
    for (int end = shown.end; end > target.end; --end)
        m_before.moveTopTo(m_after);
    for (int end = shown.end; end < target.end; ++end)
        m_after.moveTopTo(m_before);
    std::vector<std::string> taken(std::size_t(target.end - target.begin));
    for (auto paragraph = taken.rbegin(); paragraph != taken.rend(); ++paragraph)
        *paragraph = m_before.pop();
    replaceDocumentText(taken);

    const QScopedValueRollback<bool> moving(m_movingWindow, true);
    if (target.contains(caret.anchor.paragraph) && target.contains(caret.position.paragraph)) {
        QTextCursor cursor(document());
        cursor.setPosition(positionOf(caret.anchor));
        cursor.setPosition(positionOf(caret.position), QTextCursor::KeepAnchor);
        cursor.setVerticalMovementX(caret.verticalMovementX);
        setTextCursor(cursor);
        forgetParkedCaret();
    } else {
        park(caret, target.contains(top.paragraph) ? top.paragraph : target.begin);
    }
    placeView(top);
    syncSectionBar();
    scheduleBreakFill();
}

NoteEditor::ViewTop NoteEditor::viewTop() const
{
    const QTextBlock top = firstVisibleBlock();
    return {windowStart() + top.blockNumber(), verticalScrollBar()->value() - top.firstLineNumber()};
}

void NoteEditor::placeView(ViewTop top)
{
    const Span shown = window();
    if (!shown.contains(top.paragraph)) {
        // From the side it stood on: the caret brought into view then ends
        // where it ends over the whole text.
        verticalScrollBar()->setValue(top.paragraph < shown.begin ? 0 : verticalScrollBar()->maximum());
        return;
    }
    const QTextBlock block = document()->findBlockByNumber(top.paragraph - shown.begin);
    // Its lines count only once it is laid out.
    qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout())->ensureBlockLayout(block);
    verticalScrollBar()->setValue(block.firstLineNumber() + top.line);
}

void NoteEditor::putWindowBefore()
{
    for (const std::string &paragraph : windowParagraphs())
        m_before.push(paragraph);
}

void NoteEditor::collectOutside()
{
    putWindowBefore();
    while (!m_after.empty())
        m_after.moveTopTo(m_before);
}

void NoteEditor::showEndOfText(ViewTop top)
{
    std::vector<std::string> taken;
    qsizetype size = 0;
    // Whatever the limits, what reachOf() gives above the last paragraph:
    // the view comes down to the end as it does over the whole text.
    int linesAbove = 0; // between the last paragraph and the one taken last
    while (!m_before.empty()
           && ((int(taken.size()) < m_limits.paragraphs && size < m_limits.characters) || linesAbove < pageLines())) {
        // Counted only as far as a page: every paragraph is a line at least,
        // and laying out thousands of them would cost the time of a load.
        if (taken.size() > 1 && linesAbove < pageLines())
            linesAbove += lineCountOf(taken.back());
        taken.push_back(m_before.pop());
        size += qsizetype(taken.back().size()) + 1;
    }
    std::reverse(taken.begin(), taken.end());
    replaceDocumentText(taken);
    forgetParkedCaret();
    m_pageKeyHeight.reset(); // the caret is placed anew, at the end
    const QScopedValueRollback<bool> moving(m_movingWindow, true);
    if (isVisible()) {
        placeView(top);
        moveCursor(QTextCursor::End); // and scroll there
    } else {
        // As appendLines(): placing the caret would lay the text out at a
        // width the hidden editor is about to lose.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        if (textCursor().position() != end.position())
            setTextCursor(end);
        m_revealCursorOnShow = true;
    }
    syncSectionBar();
    scheduleBreakFill();
}

void NoteEditor::bringIntoWindow(int first, int last)
{
    const Span reach = reachOf(first, last);
    if (window().contains(reach))
        return;
    Span target = windowAround(reach);
    // A selection stays whole, however far the view goes from it.
    if (!m_parked && textCursor().hasSelection()) {
        for (const int position : {textCursor().anchor(), textCursor().position()}) {
            const int paragraph = placeOf(position).paragraph;
            target.begin = std::min(target.begin, paragraph);
            target.end = std::max(target.end, paragraph + 1);
        }
    }
    setWindow(target, viewTop());
}

void NoteEditor::scheduleWindowCheck()
{
    if (m_windowCheckPending || !isWindowed())
        return;
    m_windowCheckPending = true;
    QTimer::singleShot(0, this, &NoteEditor::keepWindowAroundView);
}

void NoteEditor::keepWindowAroundView()
{
    m_windowCheckPending = false;
    if (!isWindowed() || !isVisible())
        return;
    const Span view = viewParagraphs();
    bringIntoWindow(view.begin, view.end - 1);
}

NoteEditor::Span NoteEditor::viewParagraphs() const
{
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    const qreal height = viewport()->height();
    const int first = block.blockNumber();
    int last = first;
    for (; block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() >= height)
            break;
        last = block.blockNumber();
    }
    return {windowStart() + first, windowStart() + last + 1};
}

NoteEditor::CaretPlaces NoteEditor::caretPlaces() const
{
    const TextPlace anchor = m_parked ? m_parked->anchor : placeOf(textCursor().anchor());
    const TextPlace position = m_parked ? m_parked->position : placeOf(textCursor().position());
    return {anchor.paragraph, anchor.column, position.paragraph, position.column};
}

NoteEditor::TextPlace NoteEditor::placeOf(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    return {windowStart() + block.blockNumber(), position - block.position()};
}

int NoteEditor::positionOf(TextPlace place) const
{
    const QTextBlock block = document()->findBlockByNumber(place.paragraph - windowStart());
    return block.position() + std::min(place.column, block.length() - 1);
}

void NoteEditor::park(const Caret &caret, int stand)
{
    if (!m_parked)
        m_caretWidth = cursorWidth();
    m_parked = caret;
    // A stand-in in the window, out of sight, keeps the document's cursor valid.
    setTextCursor(QTextCursor(document()->findBlockByNumber(stand - windowStart())));
    setCursorWidth(0);
}

void NoteEditor::forgetParkedCaret()
{
    if (!m_parked)
        return;
    // Unless a moved window took it in, the caret is placed anew, maybe
    // where its stand-in stands, a move Qt does not see.
    if (!m_movingWindow && m_pageKeyHeight)
        m_pageKeyHeight->placedAnewFrom = m_parked->position;
    m_parked.reset();
    setCursorWidth(m_caretWidth);
}

void NoteEditor::unpark()
{
    if (!m_parked)
        return;
    const Caret caret = *m_parked;
    // The view stays on the side of the caret it stood on; the key or the
    // edit then scrolls to the caret as Qt scrolls to one out of view.
    bringIntoWindow(std::min(caret.anchor.paragraph, caret.position.paragraph),
                    std::max(caret.anchor.paragraph, caret.position.paragraph));
}

void NoteEditor::prepareWindowForKey(QKeyEvent *event)
{
    if (!isWindowed() && !m_parked)
        return;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Escape:
        return; // pressed on their own they change nothing
    default:
        // Nor does a function key: the editor leaves it to the window.
        if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
            return;
        break;
    }
    if (event->matches(QKeySequence::Copy)) {
        // Copying moves neither the caret nor the view: a selection waiting
        // outside comes into the window beside the view.
        if (m_parked && (m_parked->anchor.paragraph != m_parked->position.paragraph
                         || m_parked->anchor.column != m_parked->position.column)) {
            const Span view = viewParagraphs();
            const auto [first, last] = std::minmax(m_parked->anchor.paragraph, m_parked->position.paragraph);
            bringIntoWindow(std::min(view.begin, first), std::max(view.end - 1, last));
        }
        return;
    }
    const int last = paragraphCount() - 1;
    if (event->matches(QKeySequence::SelectAll)) {
        bringWholeText();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)
               || event->matches(QKeySequence::MoveToEndOfDocument)) {
        const int paragraph = event->matches(QKeySequence::MoveToStartOfDocument) ? 0 : last;
        bringIntoWindow(paragraph, paragraph);
        forgetParkedCaret(); // the key puts the caret there
    } else {
        unpark();
        const int anchor = placeOf(textCursor().anchor()).paragraph;
        if (event->matches(QKeySequence::SelectStartOfDocument)) {
            bringIntoWindow(0, anchor);
        } else if (event->matches(QKeySequence::SelectEndOfDocument)) {
            bringIntoWindow(anchor, last);
        } else {
            // A page key shows the caret first, then goes a page from the view.
            if (event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::MoveToNextPage)
                || event->matches(QKeySequence::SelectPreviousPage) || event->matches(QKeySequence::SelectNextPage))
                ensureCursorVisible();
            // Keys come faster than the check after them, and the caret may be out of view.
            const int caret = placeOf(textCursor().position()).paragraph;
            const Span view = viewParagraphs();
            bringIntoWindow(std::min({view.begin, anchor, caret}), std::max({view.end - 1, anchor, caret}));
        }
    }
}

void NoteEditor::bringWholeText()
{
    // The window takes a waiting caret in where it waits, as Select All
    // finds it over the whole text.
    if (isWindowed())
        bringIntoWindow(0, paragraphCount() - 1);
    forgetParkedCaret();
}

void NoteEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    const auto rewire = [&](const QString &name, const std::function<void()> &action) {
        if (QAction *item = menu->findChild<QAction *>(name)) {
            disconnect(item, &QAction::triggered, nullptr, nullptr);
            connect(item, &QAction::triggered, this, action);
        }
    };
    // Undo and Redo as their keys do them; Select All means the whole text, not the window.
    rewire(QStringLiteral("edit-undo"), [this] { undoEdit(); });
    rewire(QStringLiteral("edit-redo"), [this] { redoEdit(); });
    rewire(QStringLiteral("select-all"), [this] {
        bringWholeText();
        selectAll();
    });
    Q_EMIT contextMenuOpening(menu, event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NoteEditor::mousePressEvent(QMouseEvent *event)
{
    // A click places the caret anew (a right click leaves it).
    if (event->button() != Qt::RightButton)
        forgetParkedCaret();
    QPlainTextEdit::mousePressEvent(event);
}

void NoteEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    // It selects a word anew, also when its first click went elsewhere and
    // the editor had no press.
    if (event->button() == Qt::LeftButton)
        forgetParkedCaret();
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void NoteEditor::dropEvent(QDropEvent *event)
{
    forgetParkedCaret(); // the drop places the text where it falls
    QPlainTextEdit::dropEvent(event);
}

void NoteEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    scheduleWindowCheck();
    scheduleBreakFill(); // a new width wants new breaks
}

bool NoteEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Resize)
        m_sectionBar->setGeometry(verticalScrollBar()->rect());
    return QPlainTextEdit::eventFilter(watched, event);
}

void NoteEditor::syncSectionBar()
{
    const bool windowed = isWindowed();
    m_sectionBar->setHidden(!windowed);
    if (!windowed || m_sectionBar->isSliderDown())
        return;
    const QScopedValueRollback<bool> guard(m_syncingBars, true);
    // The page Qt counts at the text's end; the document's own bar counts it at the window's.
    const int page =
        std::max(1, window().end < paragraphCount() ? textEndPageStep() : verticalScrollBar()->pageStep());
    // As far as the paragraph at the top of the view when it shows the
    // text's end, and a step more when that view begins inside it: the
    // paragraph after it cannot come to the top, so the view stops at the end.
    int end = paragraphCount();
    int lines = 0;
    while (end > 0 && lines < page)
        lines += displayedLineCount(--end);
    if (lines > page)
        ++end;
    const bool showsEnd =
        window().end == paragraphCount() && verticalScrollBar()->value() == verticalScrollBar()->maximum();
    m_sectionBar->setPageStep(page);
    m_sectionBar->setRange(0, end);
    m_sectionBar->setValue(showsEnd ? end : windowStart() + firstVisibleBlock().blockNumber());
}

void NoteEditor::showParagraphAtTop(int paragraph)
{
    // The lines below it too: a window ending just after it cannot scroll it to the top.
    const Span reach = reachOf(paragraph, paragraph);
    if (window().contains(reach))
        placeView({paragraph, 0});
    else
        setWindow(windowAround(reach), {paragraph, 0});
}

} // namespace quillary
