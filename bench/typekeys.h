// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// What happens between two keys typed: nothing, or the events the first
// left (a refresh it scheduled) are done first, so they count with it.
enum class BetweenKeys { Nothing, ProcessEvents };

// Sends `count` presses and releases of "a" to `editor`, as typing would.
inline void typeKeys(QWidget *editor, int count, BetweenKeys between)
{
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor, &release);
        if (between == BetweenKeys::ProcessEvents)
            QApplication::processEvents();
    }
}
