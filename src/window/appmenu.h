// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QMenu>

#include <functional>
#include <set>
#include <utility>
#include <vector>

class QToolBar;
class QToolButton;

namespace quillary {

// `keys` written in Qt's portable text, as the window's key list has them.
QKeySequence portableKeys(const char *keys);

// The application menu, behind a button at the right end of the toolbar:
// the window's commands, each shown with its key. An entry runs the very
// handler of its button or key, so the menu adds no behaviour of its own.
class AppMenu : public QMenu
{
    Q_OBJECT

public:
    using Runner = std::function<void(const std::function<void()> &)>;

    // Puts the menu's button last on `toolBar`; `keys` (Qt's portable text)
    // open the menu anywhere in `window`. `run` runs every command.
    AppMenu(QToolBar *toolBar, QWidget *window, const char *keys, Runner run);

    // An entry that clicks `button`, enabled while the button is.
    QAction *addButtonEntry(const QString &text, QToolButton *button, const char *keys);
    // An entry that runs `command`; `keys` may be null.
    QAction *addCommandEntry(const QString &text, const char *keys, const std::function<void()> &command);
    // `menu` as a submenu, enabled while `enabled` says so.
    void addSubmenu(QMenu *menu, const QString &text, std::function<bool()> enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *addEntry(const QString &text, const char *keys);
    void followKeys();

    QToolButton *m_button;
    Runner m_run;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_enabledWhile;
    // Keys pressed in a menu and not released yet.
    std::set<int> m_heldKeys;
    bool m_followingKeys = false;
};

} // namespace quillary
