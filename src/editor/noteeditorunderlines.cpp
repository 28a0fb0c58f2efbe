// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor shows over its text: the text in view, and wavy underlines
// drawn over the painted text, so that they never change how it is laid out.
#include "editor/noteeditor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTextLayout>

#include <algorithm>

namespace quillary {

namespace {

// A wave of `height` pixels from x1 to x2 just below `baseline`.
void drawWave(QPainter &painter, qreal x1, qreal x2, qreal baseline)
{
    constexpr qreal step = 2;
    constexpr qreal height = 2;
    QPainterPath wave;
    wave.moveTo(x1, baseline + 1);
    bool down = true;
    for (qreal x = x1 + step; x < x2 + step; x += step, down = !down)
        wave.lineTo(std::min(x, x2), baseline + 1 + (down ? height : 0));
    painter.drawPath(wave);
}

} // namespace

std::vector<NoteEditor::VisibleText> NoteEditor::visibleText() const
{
    std::vector<VisibleText> result;
    const qreal height = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && block.isVisible(); block = block.next()) {
        const QRectF geometry = blockBoundingGeometry(block).translated(contentOffset());
        if (geometry.top() >= height)
            break;
        const QTextLayout *layout = block.layout();
        VisibleText visible{block, -1, 0};
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = geometry.top() + layout->position().y() + line.y();
            if (top + line.height() <= 0)
                continue;
            if (top >= height)
                break;
            if (visible.from < 0)
                visible.from = line.textStart();
            visible.to = line.textStart() + line.textLength();
        }
        if (visible.from >= 0)
            result.push_back(visible);
    }
    return result;
}

void NoteEditor::setUnderlined(std::vector<QTextCursor> ranges)
{
    if (ranges.empty() && m_underlined.empty())
        return;
    m_underlined = std::move(ranges);
    m_droppedUnderlines.clear();
    viewport()->update();
}

void NoteEditor::dropUnderlines(int from, int to)
{
    // Called while the document reports an edit, when Qt still holds the
    // cursors it moved: a dropped range is kept alive until the next paint.
    std::vector<QTextCursor> kept;
    for (QTextCursor &range : m_underlined) {
        if (range.selectionEnd() >= from && range.selectionStart() <= to)
            m_droppedUnderlines.push_back(std::move(range));
        else
            kept.push_back(std::move(range));
    }
    if (kept.size() == m_underlined.size())
        return;
    m_underlined = std::move(kept);
    viewport()->update();
}

void NoteEditor::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    m_droppedUnderlines.clear();
    if (m_underlined.empty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::red, 1));
    for (const VisibleText &visible : visibleText()) {
        const int blockStart = visible.block.position();
        const QTextLayout *layout = visible.block.layout();
        const QPointF origin = blockBoundingGeometry(visible.block).translated(contentOffset()).topLeft()
            + layout->position();
        for (const QTextCursor &range : m_underlined) {
            const int from = std::max(range.selectionStart() - blockStart, visible.from);
            const int to = std::min(range.selectionEnd() - blockStart, visible.to);
            if (from >= to)
                continue;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineFrom = std::max(from, line.textStart());
                const int lineTo = std::min(to, line.textStart() + line.textLength());
                if (lineFrom >= lineTo)
                    continue;
                drawWave(painter, origin.x() + line.cursorToX(lineFrom), origin.x() + line.cursorToX(lineTo),
                         origin.y() + line.y() + line.ascent());
            }
        }
    }
}

} // namespace quillary
