// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace quillary {

// News that the note's file was changed by another program, shown above
// the editor without taking the keyboard: the user reloads the file, merges
// it into the note, or takes the change as known. Hidden until needed.
class ChangedOnDiskBar : public QFrame
{
    Q_OBJECT

public:
    explicit ChangedOnDiskBar(QWidget *parent = nullptr);

    // Shows the bar for the file `fileName`, as the note stores the name;
    // `fileThere` is false when the change was the file's removal.
    void showFor(const QString &fileName, bool fileThere);
    // Merge is offered only while the note holds work that Reload would
    // lose, and while there is a file to merge.
    void setUnsavedWork(bool unsaved);

signals:
    void reloadRequested();
    void mergeRequested();
    void ignoreRequested();

private:
    void offerMergeWhenUseful();

    bool m_fileThere = true;
    bool m_unsavedWork = false;
    QLabel *m_label;
    QPushButton *m_reload;
    QPushButton *m_merge;
    QPushButton *m_ignore;
};

} // namespace quillary
