// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/shortcutsbox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillary {

// Builds the dialog unshown and hands it over: a two-column tree in which each group becomes a
// bold heading row and its keys the rows under that heading. The tree, the button box and the
// layout are made under the dialog, so deleting it frees them as well. When a parent is given, the
// returned pointer has to be let go before that parent is destroyed, or both would delete the
// dialog.
std::unique_ptr<QDialog> makeShortcutsBox(const KeyList &keys, QWidget *parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("shortcutsBox"));
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto *list = new QTreeWidget(dialog.get());
    list->setObjectName(QStringLiteral("shortcutsList"));
    list->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Does")});
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const KeyGroup &group : keys) {
        auto *heading = new QTreeWidgetItem(list, {QString::fromStdString(group.where)});
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        heading->setFirstColumnSpanned(true);
        for (const KeyRow &row : group.rows)
            new QTreeWidgetItem(heading, {QString::fromStdString(row.keys), QString::fromStdString(row.does)});
    }
    // The user cannot open a row here, so a group left collapsed would keep its keys out of sight.
    list->expandAll();
    // After expanding, because rows under a collapsed heading are not measured.
    list->resizeColumnToContents(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog.get());
    // Close has the reject role, so pressing it arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(540, 540);
    return dialog;
}

} // namespace quillary
