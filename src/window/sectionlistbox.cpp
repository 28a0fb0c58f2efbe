#include "window/sectionlistbox.h"

#include "window/bytetext.h"
#include "window/windowtitle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace quillary {

namespace {

// Every item is one line of the window's font, 13 pixels high.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

void SectionListBox::clearNames()
{
    clear();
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

void SectionListBox::keyReleaseEvent(QKeyEvent *event)
{
    QListWidget::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        Q_EMIT keyReleased(event->key());
}

} // namespace quillary
