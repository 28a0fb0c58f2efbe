// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillary {

// Notes are bytes; widgets show text. Valid UTF-8 decodes as usual. Each byte
// that would not survive the trip through a widget unchanged (invalid UTF-8,
// characters the text document treats as structure, and the code points we
// borrow below) becomes a placeholder in U+F700..U+F7FF that encodes back to
// exactly that byte, so decode() followed by encode() never changes a byte.
QString decodeBytes(std::string_view bytes);
std::string encodeText(const QString &text);

// The placeholders that stand for `bytes` one by one; encodeText() turns them
// back into exactly those bytes.
QString bytePlaceholders(std::string_view bytes);

} // namespace quillary
