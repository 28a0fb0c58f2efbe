// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/panesplitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillary {

namespace {

// Lets the user drag the right edge of a pane. A press lays a hatched line over the parent, moves
// shift that line alone, and the release gives the pane its new fixed width. m_line doubles as the
// drag's flag: it is set from the press until endDrag(), which release and Esc both go through.
class HatchedLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

PaneSplitter::PaneSplitter(QWidget *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::NoFocus);
}

int PaneSplitter::maximumWidth() const
{
    // In a parent 1000 pixels wide with a bar of 5, this gives 965.
    return parentWidget()->width() - width() - minimumSize;
}

int PaneSplitter::widthForDrop(int proposed) const
{
    const int clamped = std::min(proposed, maximumWidth());
    // A drop at 31 gives 31, one at 30 gives 0.
    return clamped <= minimumSize ? 0 : clamped;
}

int PaneSplitter::proposedWidth(const QPoint &globalPos) const
{
    // The inner max keeps the upper bound from falling below 0 in a narrow parent, since
    // std::clamp needs ordered bounds.
    return std::clamp(m_pressWidth + globalPos.x() - m_pressX, 0, std::max(0, maximumWidth()));
}

void PaneSplitter::moveLine(int paneWidth)
{
    m_line->setGeometry(m_pane->x() + paneWidth, y(), width(), height());
}

void PaneSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressX = event->globalPosition().toPoint().x();
    m_pressWidth = m_pane->width();
    m_line = new HatchedLine(parentWidget());
    moveLine(m_pressWidth);
    m_line->show();
    m_line->raise();
    grabKeyboard(); // for Esc
}

void PaneSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (m_line)
        moveLine(proposedWidth(event->globalPosition().toPoint()));
}

void PaneSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_line || event->button() != Qt::LeftButton)
        return;
    const int width = widthForDrop(proposedWidth(event->globalPosition().toPoint()));
    endDrag();
    m_pane->setFixedWidth(width);
}

void PaneSplitter::keyPressEvent(QKeyEvent *event)
{
    if (m_line && event->key() == Qt::Key_Escape)
        endDrag();
}

void PaneSplitter::endDrag()
{
    releaseKeyboard();
    delete m_line;
    // Null again, so the moves and the release that follow an Esc change nothing.
    m_line = nullptr;
}

} // namespace quillary
