// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace quillary {

// A folder of the test's own under the system's temporary folder, removed
// with everything in it when this goes.
class TempFolder
{
public:
    explicit TempFolder(const std::string &prefix = "quillary-test")
        : m_path(make(prefix))
    {
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    static std::filesystem::path make(const std::string &prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder for " + prefix);
        return pattern;
    }

    std::filesystem::path m_path;
};

} // namespace quillary
