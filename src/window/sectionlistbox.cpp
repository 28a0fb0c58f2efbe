// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/sectionlistbox.h"

#include "editor/bytetext.h"
#include "window/windowtitle.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace quillary {

namespace {

const QString dragMarkFormat = QStringLiteral("application/x-quillary-section-row");
// Where an item keeps its section's count of matches.
constexpr int matchCountRole = Qt::UserRole + 1;
// Where an item keeps whether its section conflicted in a merge.
constexpr int conflictRole = Qt::UserRole + 2;

// A section's count of matches: a small filled box at the item's right end.
void paintMatchCount(QPainter *painter, const QStyleOptionViewItem &option, qulonglong count)
{
    const QString text = count > 999 ? QStringLiteral("999+") : QString::number(count);
    const QFontMetrics metrics(option.font);
    const int width = metrics.horizontalAdvance(text) + 6;
    const QRect box(option.rect.right() - width, option.rect.top() + 1, width, option.rect.height() - 2);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
    painter->drawRoundedRect(box, 4, 4);
    painter->setPen(option.palette.color(selected ? QPalette::Highlight : QPalette::HighlightedText));
    painter->setFont(option.font);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}

// Every item is one line of the window's font, 13 pixels high.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (const qulonglong count = index.data(matchCountRole).toULongLong())
            paintMatchCount(painter, option, count);
    }

    // A name cut off at the list's edge shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : view->style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        if (item.fontMetrics.horizontalAdvance(item.text) > textRect.width())
            QToolTip::showText(event->globalPos(), titleForWindowSystem(item.text), view->viewport(), item.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

} // namespace

SectionListBox::SectionListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setIconSize(QSize(11, 11)); // a conflict's mark, within the item's 13 pixels
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are dragged only within the list, to reorder the sections.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

void SectionListBox::addName(const std::string &name)
{
    addItem(decodeBytes(name));
}

void SectionListBox::insertName(int index, const std::string &name)
{
    insertItem(index, decodeBytes(name));
}

std::string SectionListBox::name(int index) const
{
    return encodeText(item(index)->text());
}

void SectionListBox::setName(int index, const std::string &name)
{
    item(index)->setText(decodeBytes(name));
}

void SectionListBox::removeName(int index)
{
    delete takeItem(index);
    // QListWidget moves the selection to a neighbour; the section it would
    // point at is not the one the user chose.
    clearSelection();
    setCurrentIndex(QModelIndex());
}

void SectionListBox::moveName(int from, int to)
{
    insertItem(to, takeItem(from));
    setCurrentRow(to);
}

void SectionListBox::clearNames()
{
    clear();
}

void SectionListBox::setMatchCount(int index, std::size_t count)
{
    // Only real changes: a search sets every item's count each time.
    if (matchCount(index) == count)
        return;
    item(index)->setData(matchCountRole, count == 0 ? QVariant() : QVariant(qulonglong(count)));
    // The box is drawn only; a screen reader reads the count with the name.
    item(index)->setData(Qt::AccessibleDescriptionRole,
                         count == 0 ? QVariant() : QVariant(count == 1 ? QStringLiteral("1 match")
                                                                       : QStringLiteral("%1 matches").arg(count)));
}

std::size_t SectionListBox::matchCount(int index) const
{
    return std::size_t(item(index)->data(matchCountRole).toULongLong());
}

void SectionListBox::setConflictMark(int index, bool marked)
{
    if (hasConflictMark(index) == marked)
        return;
    QListWidgetItem *marking = item(index);
    marking->setData(conflictRole, marked ? QVariant(true) : QVariant());
    marking->setIcon(marked ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
}

bool SectionListBox::hasConflictMark(int index) const
{
    return item(index)->data(conflictRole).toBool();
}

int SectionListBox::selectedIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SectionListBox::selectIndex(int index)
{
    setCurrentRow(index);
}

void SectionListBox::markLoaded(int index)
{
    if (m_loaded.isValid())
        model()->setData(m_loaded, QVariant(), Qt::FontRole);
    m_loaded = QPersistentModelIndex(index == -1 ? QModelIndex() : model()->index(index, 0));
    if (m_loaded.isValid()) {
        QFont bold = font();
        bold.setBold(true);
        model()->setData(m_loaded, bold, Qt::FontRole);
    }
}

QItemSelectionModel::SelectionFlags SectionListBox::selectionCommand(const QModelIndex &index,
                                                                     const QEvent *event) const
{
    // Clicks on empty space and Ctrl+click would otherwise deselect.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command == QItemSelectionModel::NoUpdate)
        return command;
    return QItemSelectionModel::ClearAndSelect;
}

void SectionListBox::focusInEvent(QFocusEvent *event)
{
    QListWidget::focusInEvent(event);
    Q_EMIT entered();
}

void SectionListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClicked();
}

void SectionListBox::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        m_pressedHere.insert(event->key());
    QListWidget::keyPressEvent(event);
}

void SectionListBox::keyReleaseEvent(QKeyEvent *event)
{
    QListWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && m_pressedHere.remove(event->key()))
        Q_EMIT keyReleased(event->key());
}

void SectionListBox::focusOutEvent(QFocusEvent *event)
{
    m_pressedHere.clear();
    QListWidget::focusOutEvent(event);
}

QByteArray SectionListBox::dragOwner() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ' '
        + QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ';
}

QMimeData *SectionListBox::mimeData(const QList<QListWidgetItem *> &items) const
{
    QMimeData *data = QListWidget::mimeData(items);
    if (data && items.size() == 1)
        data->setData(dragMarkFormat, dragOwner() + QByteArray::number(row(items.first())));
    return data;
}

int SectionListBox::draggedRow(const QMimeData *data) const
{
    const QByteArray mark = data->data(dragMarkFormat);
    const QByteArray owner = dragOwner();
    if (!mark.startsWith(owner))
        return -1;
    bool isRow = false;
    const int row = mark.mid(owner.size()).toInt(&isRow);
    return isRow && row >= 0 && row < count() ? row : -1;
}

void SectionListBox::acceptOnlyOwnItem(QDropEvent *event) const
{
    if (draggedRow(event->mimeData()) == -1) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SectionListBox::dragEnterEvent(QDragEnterEvent *event)
{
    QListWidget::dragEnterEvent(event);
    acceptOnlyOwnItem(event);
}

void SectionListBox::dragMoveEvent(QDragMoveEvent *event)
{
    QListWidget::dragMoveEvent(event); // the drop indicator and scrolling
    acceptOnlyOwnItem(event);
}

void SectionListBox::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const int from = draggedRow(event->mimeData());
    if (from == -1) {
        event->ignore();
        return;
    }
    // Never a move for Qt's drag, which would then take the item out behind
    // the note's back: the note moves it, through moveRequested.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const int to = dropTarget(event->position().toPoint(), from);
    if (to != from)
        Q_EMIT moveRequested(from, to);
}

int SectionListBox::dropTarget(const QPoint &at, int from) const
{
    const QModelIndex index = indexAt(at);
    // Below the last item is the end; on an item, its upper half is before it.
    int gap = count();
    if (index.isValid())
        gap = at.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
    // The gap counts the dragged item's own place, which it leaves.
    return gap > from ? gap - 1 : gap;
}

} // namespace quillary
