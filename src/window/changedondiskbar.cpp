// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/changedondiskbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillary {

// Builds a bar that tells of a changed file and passes the user's choice on as one of three
// signals. It neither touches the file nor hides itself after a click; that is left to whoever
// receives the signal. Merge depends on two flags, set by showFor() and setUnsavedWork(), and both
// recompute its visibility, so the calls may come in either order.
ChangedOnDiskBar::ChangedOnDiskBar(QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_reload(new QPushButton(QStringLiteral("Reload"), this))
    , m_merge(new QPushButton(tr("Mer&ge"), this)) // Alt+M opens the menu
    , m_ignore(new QPushButton(QStringLiteral("Ignore"), this))
{
    setObjectName(QStringLiteral("changedOnDiskBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_label->setObjectName(QStringLiteral("lblChangedOnDisk"));
    // A file name that looks like markup, say "<b>.qlet", appears as it is written.
    m_label->setTextFormat(Qt::PlainText);
    m_reload->setObjectName(QStringLiteral("btnReload"));
    m_merge->setObjectName(QStringLiteral("btnMerge"));
    m_merge->setToolTip(tr("Merge the file on disk into the note, keeping both sides' changes"));
    m_merge->hide();
    m_ignore->setObjectName(QStringLiteral("btnIgnore"));
    // The keyboard stays in the editor or the list, where the keys work.
    m_reload->setFocusPolicy(Qt::NoFocus);
    m_merge->setFocusPolicy(Qt::NoFocus);
    m_ignore->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    // The label alone stretches, which keeps the buttons together at the right end.
    layout->addWidget(m_label, 1);
    layout->addWidget(m_reload);
    layout->addWidget(m_merge);
    layout->addWidget(m_ignore);

    connect(m_reload, &QPushButton::clicked, this, &ChangedOnDiskBar::reloadRequested);
    connect(m_merge, &QPushButton::clicked, this, &ChangedOnDiskBar::mergeRequested);
    connect(m_ignore, &QPushButton::clicked, this, &ChangedOnDiskBar::ignoreRequested);
    // Hidden explicitly, the bar stays so when its parent is shown.
    hide();
}

void ChangedOnDiskBar::showFor(const QString &fileName, bool fileThere)
{
    m_label->setText(fileName + QStringLiteral(" was changed on disk"));
    m_fileThere = fileThere;
    offerMergeWhenUseful();
    show();
}

void ChangedOnDiskBar::setUnsavedWork(bool unsaved)
{
    m_unsavedWork = unsaved;
    offerMergeWhenUseful();
}

void ChangedOnDiskBar::offerMergeWhenUseful()
{
    m_merge->setVisible(m_unsavedWork && m_fileThere);
}

} // namespace quillary
