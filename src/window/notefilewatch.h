// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>

class QWidget;

namespace quillary {

// Says when the note's file may have been changed by another program: when
// the file system reports a change while `window` is active, and whenever
// `window` becomes active, since a watch misses a file replaced by rename
// or deleted and made again. Whether it really changed is the note's call.
class NoteFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit NoteFileWatch(QWidget *window);

    // Watches `path` from now on, none when empty.
    void watch(const QString &path);

signals:
    void checkNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAgain();
    void fileChanged();

    QWidget *m_window;
    QFileSystemWatcher m_watcher;
    QString m_path;
};

} // namespace quillary
