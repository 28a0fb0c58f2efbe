// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/firstlinevalidator.h"

#include <algorithm>

namespace quillary {

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

} // namespace

QValidator::State FirstLineValidator::validate(QString &input, int &pos) const
{
    const auto first = std::find_if(input.cbegin(), input.cend(), isLineBreak);
    if (first == input.cend())
        return Acceptable;
    // The field held no break before, so every break came with the text just
    // inserted, which ends at the cursor: keep what stood before it and after
    // it, and the inserted text up to its first break.
    const int firstBreak = int(first - input.cbegin());
    const int lastBreak = int(std::find_if(input.crbegin(), input.crend(), isLineBreak).base() - input.cbegin()) - 1;
    input = input.left(firstBreak) + input.mid(std::max(pos, lastBreak + 1));
    pos = firstBreak;
    return Acceptable;
}

} // namespace quillary
