// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillary {

// A bar that resizes the pane to its left. While dragging, a hatched line
// follows the mouse; the width is applied on release and Esc cancels. The
// pane keeps at least `minimumSize` pixels, and so does whatever lies to the
// right; a drop at `minimumSize` or less collapses the pane to nothing.
class PaneSplitter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumSize = 30;

    PaneSplitter(QWidget *pane, QWidget *parent);

    // The pane width that a drop at `proposed` pixels gives.
    int widthForDrop(int proposed) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int proposedWidth(const QPoint &globalPos) const;
    int maximumWidth() const;
    void moveLine(int paneWidth);
    void endDrag();

    QWidget *m_pane;
    QWidget *m_line = nullptr;
    int m_pressX = 0;
    int m_pressWidth = 0;
};

} // namespace quillary
