// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/offerbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillary {

OfferBarParts buildOfferBar(QFrame &bar, const char *name, const char *textName)
{
    bar.setObjectName(QLatin1String(name));
    bar.setFrameShape(QFrame::StyledPanel);
    bar.setAutoFillBackground(true);
    bar.setBackgroundRole(QPalette::ToolTipBase);

    auto *text = new QLabel(&bar);
    text->setObjectName(QLatin1String(textName));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);

    auto *layout = new QHBoxLayout(&bar);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(text, 1);
    return {text, layout};
}

QPushButton *addOfferButton(QHBoxLayout *layout, const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // The editor keeps the focus; the Alt+letter of each button reaches it
    // while the bar is shown.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

} // namespace quillary
