// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QValidator>

namespace quillary {

// Keeps a QLineEdit to one line, as the one-line fields of other programs
// are: text pasted or dropped into it keeps only its first line. QLineEdit
// itself takes line breaks in, and a field that holds one matches no line.
class FirstLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};

} // namespace quillary
