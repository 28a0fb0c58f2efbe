// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace quillary {

// Tries names made by `nameFor` from twelve random lowercase hex digits
// until `tryName` takes one: it returns 0 on success, EEXIST to ask for
// another name, or any other errno value, which ends the search. Returns the
// name taken, or throws IoError for `path` with the last error.
std::string takeUniqueName(const std::function<std::string(const std::string &hex)> &nameFor,
                           const std::function<int(const std::string &name)> &tryName, const std::string &path);

} // namespace quillary
