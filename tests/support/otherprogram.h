// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What another program does to a note's file behind the note's back.

#include "filebytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace quillary {

inline timespec modificationTimeOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

inline void setModificationTime(const std::string &path, timespec when)
{
    const timespec times[2] = {when, when};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Writes `bytes` into the same file, as an editor that saves in place does.
inline void rewriteInPlace(const std::string &path, const std::string &bytes)
{
    writeBytes(path, bytes);
}

// Writes `bytes` into a new file and renames it over `path`, as most editors
// and sync clients do: the name now leads to another file.
inline void replaceByRename(const std::string &path, const std::string &bytes)
{
    const std::string fresh = path + ".other";
    writeBytes(fresh, bytes);
    EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0) << path;
}

} // namespace quillary
