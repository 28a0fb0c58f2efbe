// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/windowtitle.h"

namespace quillary {

QString titleForWindowSystem(const QString &title)
{
    if (title.size() <= kLongestWindowTitle)
        return title;
    const QChar ellipsis(0x2026);
    // One unit goes to the ellipsis and 1023 remain: head 511, tail 512. The result then has
    // exactly 1024 units, or one or two fewer where a cut would have split a surrogate pair.
    qsizetype head = (kLongestWindowTitle - 1) / 2;
    qsizetype tail = kLongestWindowTitle - 1 - head;
    // Never cut a character in two.
    if (title.at(head - 1).isHighSurrogate())
        --head;
    if (title.at(title.size() - tail).isLowSurrogate())
        --tail;
    return title.left(head) + ellipsis + title.right(tail);
}

} // namespace quillary
