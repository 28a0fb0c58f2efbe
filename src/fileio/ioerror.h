// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace quillary {

// A failed file step: the operating system's error code and the message
// the error box shows for it.
class IoError : public std::runtime_error {
public:
    IoError(int code, const std::string &message);

    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The message for errno value `err`. A missing entry reads as a missing
// file when its folder exists and as an invalid name when it does not.
std::string ioErrorMessage(int err, bool folderExists);

// The error for errno value `err` met while working on `path`; looks at
// the disk to tell a missing file from a missing folder.
IoError ioErrorFromErrno(int err, const std::string &path);

// The text of the error box: `message` with a full stop appended when its
// last byte sorts after '.'.
std::string errorBoxText(const std::string &message);

} // namespace quillary
