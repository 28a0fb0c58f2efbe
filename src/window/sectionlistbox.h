// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <QSet>

#include <cstddef>
#include <string>

namespace quillary {

// The list of section names. Its selection is the active section; unlike a
// bare QListWidget, removing the selected item leaves nothing selected, and
// the user can select an item but never deselect one.
class SectionListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit SectionListBox(QWidget *parent = nullptr);

    void addName(const std::string &name);
    // The selected item stays selected, wherever the new one goes.
    void insertName(int index, const std::string &name);
    std::string name(int index) const;
    void setName(int index, const std::string &name);
    void removeName(int index);
    // Item `from` goes to `to` and is the selected one afterwards.
    void moveName(int from, int to);
    void clearNames();

    // How many matches of a search section `index` holds, shown beside its
    // name (the item's text stays the name alone); 0 shows nothing.
    void setMatchCount(int index, std::size_t count);
    std::size_t matchCount(int index) const;

    // Marks item `index` as a section a merge found changed on both sides
    // (an icon beside the name; the item's text stays the name alone).
    void setConflictMark(int index, bool marked);
    bool hasConflictMark(int index) const;

    // -1 when no item is selected.
    int selectedIndex() const;
    void selectIndex(int index);

    // Shows item `index` in bold as the one the editor holds; -1 for none.
    void markLoaded(int index);

Q_SIGNALS:
    void entered();
    void dblClicked();
    void keyReleased(int key);
    // The user dropped item `from` so that it would stand at `to`; the item
    // stays where it is until the note moves it.
    void moveRequested(int from, int to);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What this list's drags carry before the dragged row, so that a drop
    // can tell its own item from anything dragged in from elsewhere.
    QByteArray dragOwner() const;
    // The row of this list's item that `data` carries; -1 for anything else.
    int draggedRow(const QMimeData *data) const;
    void acceptOnlyOwnItem(QDropEvent *event) const;
    // Where the dragged item `from` would stand if dropped at `at`.
    int dropTarget(const QPoint &at, int from) const;
    // Follows its item when others are inserted or removed.
    QPersistentModelIndex m_loaded;
    // Keys pressed while the list had the keyboard: only their release is
    // the user's key here. Enter that answered a box comes back released.
    QSet<int> m_pressedHere;
};

} // namespace quillary
