// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor shows over its text: the text in view, and wavy underlines
// drawn over the painted text, so that they never change how it is laid out.
#include "editor/noteeditor.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace quillary {

namespace {

// A wave of two pixels from x1 to x2 just below `baseline`, as a polyline:
// the cheapest line Qt draws.
void drawWave(QPainter &painter, qreal x1, qreal x2, qreal baseline)
{
    constexpr qreal step = 2;
    constexpr qreal height = 2;
    QVarLengthArray<QPointF, 64> points;
    bool down = false;
    for (qreal x = x1; x < x2 + step; x += step, down = !down)
        points.append(QPointF(std::min(x, x2), baseline + 1 + (down ? height : 0)));
    painter.drawPolyline(points.constData(), int(points.size()));
}

} // namespace

std::vector<NoteEditor::VisibleText> NoteEditor::visibleText() const
{
    // Block by block from the top, as the editor paints them: asking for a
    // block's geometry alone counts the heights of the blocks above it.
    std::vector<VisibleText> result;
    const qreal height = viewport()->height();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() < height; block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF origin = offset + layout->position();
        offset.ry() += blockBoundingRect(block).height();
        VisibleText visible{block, -1, 0};
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal top = origin.y() + line.y();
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

void NoteEditor::setUnderlined(std::vector<TextRange> ranges)
{
    if (ranges.empty() && m_underlined.empty())
        return;
    m_underlined = std::move(ranges);
    viewport()->update();
}

void NoteEditor::underlinesFollowEdit(int position, int removed, int added)
{
    const int end = position + removed;
    bool dropped = false;
    std::vector<TextRange> kept;
    kept.reserve(m_underlined.size());
    for (TextRange range : m_underlined) {
        if (range.to >= position && range.from <= end) {
            dropped = true; // typed into, next to, or taken away
            continue;
        }
        if (range.from > end) {
            range.from += added - removed;
            range.to += added - removed;
        }
        kept.push_back(range);
    }
    m_underlined = std::move(kept);
    if (dropped)
        viewport()->update();
}

void NoteEditor::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_underlined.empty())
        return;
    // Only the blocks in the region painted: a key repaints its own line.
    const QRect region = event->rect();
    std::optional<QPainter> painter;
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= region.bottom();
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF origin = offset + layout->position();
        offset.ry() += blockBoundingRect(block).height();
        if (offset.y() < region.top())
            continue;
        const int blockStart = block.position();
        for (const TextRange &range : m_underlined) {
            const int from = std::max(range.from - blockStart, 0);
            const int to = std::min(range.to - blockStart, block.length() - 1);
            if (from >= to)
                continue;
            if (!painter) {
                painter.emplace(viewport());
                painter->setPen(QPen(Qt::red, 1));
            }
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineFrom = std::max(from, line.textStart());
                const int lineTo = std::min(to, line.textStart() + line.textLength());
                if (lineFrom < lineTo)
                    drawWave(*painter, origin.x() + line.cursorToX(lineFrom), origin.x() + line.cursorToX(lineTo),
                             origin.y() + line.y() + line.ascent());
            }
        }
    }
}

} // namespace quillary
