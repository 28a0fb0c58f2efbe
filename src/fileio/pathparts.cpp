// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/pathparts.h"

#include <utility>

namespace quillary {

// Splits paths purely as text, without looking at the disk. folderOf() ignores slashes at the end
// but baseNameOf() does not: "a/b/" has the folder "a" and an empty base name.
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string folderOf(std::string path)
{
    path = withoutTrailingSlashes(std::move(path));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    path.erase(slash);
    // "a//b" is cut to "a/", so the slashes before the name go as well.
    return withoutTrailingSlashes(std::move(path));
}

std::string baseNameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t extensionStart(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    // "notes.tar.gz" gives 9, ".profile" its full length 8.
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

} // namespace quillary
