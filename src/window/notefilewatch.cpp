// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/notefilewatch.h"

#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace quillary {

NoteFileWatch::NoteFileWatch(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &NoteFileWatch::fileChanged);
    window->installEventFilter(this);
}

void NoteFileWatch::watch(const QString &path)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_path = path;
    watchAgain();
}

void NoteFileWatch::watchAgain()
{
    // A file replaced by rename, or moved away, takes its watch with it:
    // watch whatever file the name leads to now.
    if (!m_path.isEmpty() && !m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

void NoteFileWatch::fileChanged()
{
    watchAgain();
    if (m_window->isActiveWindow())
        emit checkNeeded();
}

bool NoteFileWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        watchAgain();
        emit checkNeeded();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillary
