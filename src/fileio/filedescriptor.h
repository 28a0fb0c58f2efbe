// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillary {

// Owns a file descriptor so that every way out of a file step closes it.
class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    Fd(Fd &&other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd &operator=(Fd &&) = delete;
    ~Fd();

    int get() const { return m_fd; }

    // Closes now and reports the outcome as an errno value, 0 for success;
    // some file systems only report a failed write here.
    int close();

private:
    int m_fd;
};

// The steps below throw IoError for `path` when they fail.
Fd openOrThrow(const std::string &path, int flags, mode_t mode = 0);
// Opens `name` relative to the open folder `folder`; `path` names the file
// in errors.
Fd openAtOrThrow(int folder, const std::string &name, int flags, mode_t mode, const std::string &path);
void closeOrThrow(Fd &fd, const std::string &path);
// Writes all of `bytes`: write() may take only part of them, and a full
// disk can show as a short write before it shows as an error.
void writeAll(int fd, std::string_view bytes, const std::string &path);
void syncOrThrow(int fd, const std::string &path);

} // namespace quillary
