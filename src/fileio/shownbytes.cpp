// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/shownbytes.h"

namespace quillary {

std::string shownUtf8(std::string_view bytes)
{
    // A placeholder takes three bytes for the one it shows.
    std::string text(bytes.size() * 3, '\0');
    char *out = text.data();
    forEachShownCharacter(bytes, [&out](char32_t c) { out = writeUtf8(out, c); });
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

} // namespace quillary
