// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/changedondiskbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillary {

ChangedOnDiskBar::ChangedOnDiskBar(QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_reload(new QPushButton(QStringLiteral("Reload"), this))
    , m_ignore(new QPushButton(QStringLiteral("Ignore"), this))
{
    setObjectName(QStringLiteral("changedOnDiskBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_label->setObjectName(QStringLiteral("lblChangedOnDisk"));
    m_label->setTextFormat(Qt::PlainText);
    m_reload->setObjectName(QStringLiteral("btnReload"));
    m_ignore->setObjectName(QStringLiteral("btnIgnore"));
    // The keyboard stays in the editor or the list, where the keys work.
    m_reload->setFocusPolicy(Qt::NoFocus);
    m_ignore->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_reload);
    layout->addWidget(m_ignore);

    connect(m_reload, &QPushButton::clicked, this, &ChangedOnDiskBar::reloadRequested);
    connect(m_ignore, &QPushButton::clicked, this, &ChangedOnDiskBar::ignoreRequested);
    hide();
}

void ChangedOnDiskBar::showFor(const QString &fileName)
{
    m_label->setText(fileName + QStringLiteral(" was changed on disk"));
    show();
}

} // namespace quillary
