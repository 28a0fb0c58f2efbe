// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/processstart.h"

#include "fileio/fileread.h"
#include "fileio/ioerror.h"

namespace quillary {

// The command name before field 22 may hold blanks and parentheses, so the
// count starts after its last ')'.
std::optional<std::string> processStartToken(long pid)
{
    std::string stat;
    try {
        stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    } catch (const IoError &) {
        return std::nullopt;
    }
    std::size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return std::nullopt;
    // After ')' come field 3 (the state) onwards; the start is the 20th of those.
    for (int field = 3; field <= 22; ++field) {
        at = stat.find_first_not_of(' ', stat.find(' ', at));
        if (at == std::string::npos)
            return std::nullopt;
    }
    const std::size_t end = stat.find_first_of(" \n", at);
    return stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace quillary
