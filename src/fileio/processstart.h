// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace quillary {

// When process `pid` started, in clock ticks after boot (field 22 of
// /proc/<pid>/stat), as its decimal text; nothing when there is no such
// process or its entry cannot be read.
std::optional<std::string> processStartToken(long pid);

} // namespace quillary
