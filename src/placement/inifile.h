// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillary {

// Profile (INI) files as the Windows profile functions see them, over 8-bit
// bytes with no conversion.
//
// Reading:
// - A line ends at LF; a CR right before the LF belongs to the line end.
// - Blanks are space, tab and CR; they are not significant around section
//   names, key names and values.
// - A line whose first non-blank byte is ';' is a comment; blank lines are
//   skipped.
// - A line whose first non-blank byte is '[' starts a section; its name runs
//   to the first ']' (to the end of the line when there is none).
// - Any other line holding '=' is a key: the name before the first '=', the
//   value after it, taken as it stands (no quote stripping, no inline
//   comments). Lines without '=' and lines before the first section are not
//   keys.
// - Section and key names compare with ASCII case folding; other bytes
//   compare exactly. Only the first section of a name counts, and within it
//   the first key of a name.
//
// Writing changes only the bytes it must; nothing is ever deleted:
// - an existing key's line becomes "Key=value", Key spelled as in the file,
//   keeping the line's own line end (or lack of one);
// - a missing key is added as "key=value" after the section's last line that
//   is neither blank nor a comment (after the header when there is none), so
//   blank lines and comments ahead of the next section stay where they are;
// - a missing section is added as "[section]" plus the key at the end of the
//   file.
// Added lines always get a line end, in the style of the file's first line
// end (CR LF when the file has none); a last line that had no line end gets
// one when a line is added after it.

// The value of `key` in `section`; nullopt when either is missing.
std::optional<std::string> readProfileString(std::string_view fileBytes, std::string_view section,
                                             std::string_view key);

// `fileBytes` with `key` in `section` set to `value`. Throws
// std::invalid_argument for names or a value that would not read back as
// written: a line break anywhere, ']' in the section, '=' in the key, a key
// starting with ';' or '[', or blanks around either name. Blanks around the
// value are written, though reading does not return them.
std::string writeProfileString(std::string_view fileBytes, std::string_view section, std::string_view key,
                               std::string_view value);

// The whole file; empty when it is missing or cannot be read. Never throws;
// stores the system's error number of a failed read in `readError` when
// given, 0 after a successful one.
std::string readProfileFile(const std::string &path, int *readError = nullptr);

// A settings file could not be written. what() is "Unable to write to <path>",
// the text the placement store reports; code() is the system's error number.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(const std::string &path, int code);
    int code() const { return m_code; }

private:
    int m_code;
};

// One open settings file: read once when constructed, changed in memory by
// write(), put on disk as a whole by flush(), so many keys cost one write and
// a failed write leaves the previous file in place. A file that exists but
// could not be read is never written: its content would be lost. An empty
// path stands for no file: nothing is read, and flush() keeps nothing.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string &path() const { return m_path; }
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    void write(std::string_view section, std::string_view key, std::string_view value);

    // Writes the file when write() was called since the last successful
    // flush, even if the bytes came out the same; does nothing otherwise.
    // Throws IniWriteError and stays unflushed on failure, and when the
    // file existed but could not be read.
    void flush();

private:
    std::string m_path;
    int m_readError = 0;
    std::string m_bytes;
    bool m_changed = false;
};

} // namespace quillary
