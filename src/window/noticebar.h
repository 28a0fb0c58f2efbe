// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;

namespace quillary {

// A line of news above the editor that asks nothing, such as snapshots that
// cannot be kept: it stays until the news is over or the user closes it,
// and never takes the keyboard. Hidden until needed.
class NoticeBar : public QFrame
{
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent = nullptr);

    void showNotice(const QString &text);

private:
    QLabel *m_label;
};

} // namespace quillary
