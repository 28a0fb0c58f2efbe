#pragma once

#include <QListWidget>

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

    // -1 when no item is selected.
    int selectedIndex() const;
    void selectIndex(int index);

    // Shows item `index` in bold as the one the editor holds; -1 for none.
    void markLoaded(int index);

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

private:
    // Follows its item when others are inserted or removed.
    QPersistentModelIndex m_loaded;
};

} // namespace quillary
