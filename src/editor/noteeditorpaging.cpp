// SPDX-License-Identifier: GPL-3.0-or-later
// Paging a windowed text as Qt pages the whole of it.
//
// The wheel: Qt turns the view by at most a page step per wheel event, and
// counts that step as the lines that fit the view at the document's end:
// for the window, the window's end, not the text's.
//
// The page keys: Qt keeps the caret at the height in the view where the
// first of a run of page keys found it, until the caret is placed
// otherwise; a moved window places it anew, and Qt would forget the height.
// The editor keeps the height itself and moves the caret as Qt moves it.
#include "editor/breakmarks.h"
#include "editor/noteeditor.h"

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

namespace quillary {

void NoteEditor::wheelEvent(QWheelEvent *event)
{
    if (window().end < paragraphCount() && !(event->modifiers() & Qt::ControlModifier))
        verticalScrollBar()->setPageStep(textEndPageStep());
    QPlainTextEdit::wheelEvent(event);
}

bool NoteEditor::isPageKey(const QKeyEvent *event)
{
    return event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::MoveToNextPage)
        || event->matches(QKeySequence::SelectPreviousPage) || event->matches(QKeySequence::SelectNextPage);
}

qreal NoteEditor::caretTop(const QTextCursor &cursor) const
{
    const QTextBlock block = cursor.block();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.position() - block.position());
    return blockBoundingGeometry(block).translated(contentOffset()).top()
        + (line.isValid() ? line.naturalTextRect().top() : 0);
}

void NoteEditor::pageKey(QKeyEvent *event)
{
    const bool up = event->matches(QKeySequence::MoveToPreviousPage) || event->matches(QKeySequence::SelectPreviousPage);
    const QTextCursor::MoveMode mode =
        event->matches(QKeySequence::SelectPreviousPage) || event->matches(QKeySequence::SelectNextPage)
        ? QTextCursor::KeepAnchor
        : QTextCursor::MoveAnchor;
    ensureCursorVisible();
    const QTextCursor before = textCursor();
    if (m_pageKeyHeight && m_pageKeyHeight->placedAnewFrom) {
        const TextPlace from = *m_pageKeyHeight->placedAnewFrom;
        const TextPlace now = placeOf(before.position());
        if (now.paragraph != from.paragraph || now.column != from.column)
            m_pageKeyHeight.reset();
    }
    PageKeyHeight kept = m_pageKeyHeight.value_or(PageKeyHeight{caretTop(before), false, std::nullopt});
    kept.placedAnewFrom.reset();
    // At the text's first or last page Qt takes the caret to its first or last line.
    const bool atEdge = up ? windowStart() == 0 && verticalScrollBar()->value() == 0 : showsDocumentEnd();
    {
        const QScopedValueRollback<bool> paging(m_paging, true);
        QPlainTextEdit::keyPressEvent(event);
        if (kept.forgottenByQt && !atEdge) {
            // Qt went from the caret's height before this key. The lines of a
            // moved window's view may stand a pixel from where they stood
            // (Qt places a view in fractions of a pixel summed from where it
            // stood before): the line nearest the kept height is the one.
            const qreal slack = fontMetrics().lineSpacing() / 2.0;
            QTextCursor cursor = before;
            cursor.setVisualNavigation(up);
            bool moved = false;
            do {
                moved = cursor.movePosition(up ? QTextCursor::Up : QTextCursor::Down, mode);
            } while (moved && (up ? caretTop(cursor) > kept.y + slack : caretTop(cursor) < kept.y - slack));
            cursor.setVisualNavigation(false);
            setTextCursor(cursor);
        }
    }
    m_pageKeyHeight = kept;
}

bool NoteEditor::showsDocumentEnd() const
{
    // As Qt tells it: the blocks from the top one down fit the view.
    const qreal bottom = -contentOffset().y() + viewport()->height();
    qreal height = 0;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        height += blockBoundingRect(block).height();
        if (height > bottom)
            return false;
    }
    return window().end == paragraphCount();
}

int NoteEditor::textEndPageStep() const
{
    const LayoutSettings settings = layoutSettings();
    const int height = viewport()->height();
    if (m_endPageStep && m_endPageStep->settings == settings && m_endPageStep->viewportHeight == height)
        return m_endPageStep->lines;

    auto *windowLayout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    const qreal margin = document()->documentMargin();
    // As Qt counts: whole paragraphs from the end while they fit, then the
    // lines of the next one that do. Each line as tall as the window's
    // blocks make it, its leading included.
    const qreal visible = height - margin - 1;
    qreal y = 0;
    int lines = 0;
    for (int paragraph = paragraphCount() - 1; paragraph >= 0; --paragraph) {
        QTextLayout outside;
        const QTextLayout *layout = &outside;
        if (window().contains(paragraph)) {
            const QTextBlock block = document()->findBlockByNumber(paragraph - windowStart());
            windowLayout->ensureBlockLayout(block);
            layout = block.layout();
        } else {
            const bool before = paragraph < windowStart();
            const LineStack &stack = before ? m_before : m_after;
            outside.setText(editorTextFromBytes(
                stack.at(before ? std::size_t(paragraph) : m_after.size() - 1 - std::size_t(paragraph - window().end))));
            outside.setFont(settings.font);
            outside.setTextOption(settings.option);
            outside.beginLayout();
            qreal top = 0;
            for (QTextLine line = outside.createLine(); line.isValid(); line = outside.createLine()) {
                line.setLeadingIncluded(true);
                line.setLineWidth(settings.width);
                line.setPosition(QPointF(margin, top));
                top += line.height();
            }
            outside.endLayout();
        }
        const int count = layout->lineCount();
        // As tall as Qt makes a block: to its last line's top and that line's
        // height rounded up. Only the text's last paragraph has the bottom margin.
        y += layout->boundingRect().bottom() + (paragraph + 1 == paragraphCount() ? margin : 0);
        if (y > visible) {
            int line = 0;
            while (line < count && layout->lineAt(line).naturalTextRect().top() < y - visible)
                ++line;
            lines += count - line;
            break;
        }
        lines += count;
    }
    m_endPageStep = EndPageStep{settings, height, lines};
    return lines;
}

} // namespace quillary
