// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace quillary {

// Notes are bytes; widgets show text. Bytes decode as fileio/shownbytes.h
// shows them: valid UTF-8 as usual, each byte that would not survive the trip
// through a widget unchanged as a placeholder in U+F700..U+F7FF that encodes
// back to exactly that byte, so decode() followed by encode() never changes a byte.
QString decodeBytes(std::string_view bytes);
std::string encodeText(const QString &text);

// The placeholders that stand for `bytes` one by one; encodeText() turns them
// back into exactly those bytes.
QString bytePlaceholders(std::string_view bytes);

} // namespace quillary
