// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/appmenu.h"

#include "window/toolbarbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace quillary {

QKeySequence portableKeys(const char *keys)
{
    return QKeySequence::fromString(QLatin1String(keys), QKeySequence::PortableText);
}

AppMenu::AppMenu(QToolBar *toolBar, QWidget *window, const char *keys, Runner run)
    : QMenu(window)
    , m_button(makeToolbarButton(toolBar, "btnMenu", "menu", "Menu"))
    , m_run(std::move(run))
{
    setObjectName(QStringLiteral("mnuApp"));
    auto *spring = new QWidget(toolBar);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spring);
    m_button->setAccessibleDescription(QLatin1String(keys));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setMenu(this);
    toolBar->addWidget(m_button);

    auto *shortcut = new QShortcut(portableKeys(keys), window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, m_button, &QToolButton::showMenu);
    connect(this, &QMenu::aboutToShow, this, [this] {
        for (const auto &[entry, enabled] : m_enabledWhile)
            entry->setEnabled(enabled());
        followKeys();
    });
}

QAction *AppMenu::addButtonEntry(const QString &text, QToolButton *button, const char *keys)
{
    QAction *entry = addEntry(text, keys);
    // The button's own click, which runs its handler.
    connect(entry, &QAction::triggered, button, &QToolButton::click);
    m_enabledWhile.emplace_back(entry, [button] { return button->isEnabled(); });
    return entry;
}

QAction *AppMenu::addCommandEntry(const QString &text, const char *keys, const std::function<void()> &command)
{
    QAction *entry = addEntry(text, keys);
    connect(entry, &QAction::triggered, this, [this, command] { m_run(command); });
    return entry;
}

void AppMenu::addSubmenu(QMenu *menu, const QString &text, std::function<bool()> enabled)
{
    menu->setTitle(text);
    addMenu(menu);
    m_enabledWhile.emplace_back(menu->menuAction(), std::move(enabled));
}

QAction *AppMenu::addEntry(const QString &text, const char *keys)
{
    QAction *entry = addAction(text);
    if (keys) {
        // Shown beside the entry; the window's own binding of the key acts.
        entry->setShortcut(portableKeys(keys));
        entry->setShortcutContext(Qt::WidgetShortcut);
        entry->setShortcutVisibleInContextMenu(true);
    }
    return entry;
}

void AppMenu::showEvent(QShowEvent *event)
{
    // The button stands at the window's right end: a menu hung from its
    // left edge would reach past the window. Hang it from its right edge,
    // within the screen.
    if (m_button->isVisible()) {
        const QPoint under = m_button->mapToGlobal(QPoint(m_button->width(), m_button->height()));
        const QRect screen = m_button->screen()->availableGeometry();
        move(std::max(std::min(under.x(), screen.right() + 1) - width(), screen.left()), y());
    }
    QMenu::showEvent(event);
}

void AppMenu::followKeys()
{
    if (!m_followingKeys) {
        qApp->installEventFilter(this);
        m_followingKeys = true;
    }
}

bool AppMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The editor and the list act on key releases. A key pressed to choose
    // an entry is released after the menu has closed, in whatever has the
    // focus then: that release belongs to the menu.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool inMenu = qobject_cast<QMenu *>(widget) != nullptr;
    bool swallow = false;
    if (key->isAutoRepeat()) {
        swallow = !inMenu && m_heldKeys.count(key->key()) != 0;
    } else if (event->type() == QEvent::KeyPress) {
        if (inMenu)
            m_heldKeys.insert(key->key());
        else
            m_heldKeys.erase(key->key());
    } else {
        swallow = m_heldKeys.erase(key->key()) != 0 && !inMenu;
    }
    if (m_heldKeys.empty() && !isVisible()) {
        qApp->removeEventFilter(this);
        m_followingKeys = false;
    }
    return swallow;
}

} // namespace quillary
