// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QString;

namespace quillary {

// The look of the bars over the editor that offer something to do: a
// framed line in the tool tip's colours, the news on the left and the
// buttons after it.
struct OfferBarParts {
    QLabel *text;
    QHBoxLayout *layout;
};

// Dresses `bar` (object name `name`) as such a bar; its label is `textName`.
OfferBarParts buildOfferBar(QFrame &bar, const char *name, const char *textName);

// A button at the bar's end that leaves the keyboard where it is.
QPushButton *addOfferButton(QHBoxLayout *layout, const char *name, const QString &text);

} // namespace quillary
