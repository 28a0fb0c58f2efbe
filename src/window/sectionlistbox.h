#pragma once

#include <QListWidget>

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
    void clearNames();

    // How many matches of a search section `index` holds, shown beside its
    // name (the item's text stays the name alone); 0 shows nothing.
    void setMatchCount(int index, std::size_t count);
    std::size_t matchCount(int index) const;

    // -1 when no item is selected.
    int selectedIndex() const;
    void selectIndex(int index);

Q_SIGNALS:
    void entered();
    void dblClicked();
    void keyReleased(int key);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

} // namespace quillary
