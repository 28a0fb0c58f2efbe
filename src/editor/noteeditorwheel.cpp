// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel over a windowed text. Qt turns the view by at most a page step
// per wheel event, and counts that step as the lines that fit the view at
// the document's end: for the window, the window's end, not the text's.
#include "editor/breakmarks.h"
#include "editor/noteeditor.h"

#include <QPlainTextDocumentLayout>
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
        // Only the text's last paragraph has the bottom margin.
        y += (count > 0 ? layout->lineAt(count - 1).naturalTextRect().bottom() : 0)
            + (paragraph + 1 == paragraphCount() ? margin : 0);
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
