// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/noticebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace quillary {

// Builds a framed strip with a wrapping label and a close button. It starts hidden until
// showNotice() fills and shows it, and the button merely hides it, so the old text stays in the
// label until the next notice replaces it.
NoticeBar::NoticeBar(QWidget *parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_label->setObjectName(QStringLiteral("lblNotice"));
    // Without this, Qt would guess the format, and a notice holding angle brackets could be shown
    // as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnCloseNotice"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The keyboard stays in the editor or the list.
    close->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(close);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void NoticeBar::showNotice(const QString &text)
{
    m_label->setText(text);
    show();
}

} // namespace quillary
