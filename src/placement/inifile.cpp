// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/inifile.h"

#include "fileio/fileread.h"
#include "fileio/ioerror.h"
#include "fileio/safewrite.h"
#include "placement/trimmed.h"

#include <cerrno>
#include <utility>

namespace quillary {

namespace {

// Edits INI text in place, so that a write replaces or adds one entry and keeps the comments,
// order and line ends of the rest. locate() scans the lines for a key or the place where it would
// go; readProfileString copies the value from there, and writeProfileString splices a line in.
// IniFile reads its file once, on construction, works on that copy in memory and stores it whole
// in flush(). The views in ParsedLine and Location point into the scanned bytes, which must stay
// unchanged while they are in use.
constexpr std::string_view kBlanks = " \t\r";

// Only A to Z are folded, whatever the locale; bytes of non-ASCII letters must match exactly.
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

// One line of the file: content is [begin, end), the line end [end, next).
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;

    bool hasLineEnd() const { return next > end; }
};

// Other is text without an equals sign: it is never found as a key, but new keys still go after
// it.
enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind;
    std::string_view name;
    std::string_view value;
};

ParsedLine parseLine(std::string_view content)
{
    const std::string_view text = trimmed(content, kBlanks);
    if (text.empty())
        return {LineKind::Blank, {}, {}};
    if (text.front() == ';')
        return {LineKind::Comment, {}, {}};
    if (text.front() == '[') {
        const auto close = text.find(']');
        // The name starts at index 1: in "[Editor]" the bracket closes at 7, so the length is 6.
        // Without a closing bracket the rest of the line is the name.
        const auto length = close == std::string_view::npos ? std::string_view::npos : close - 1;
        return {LineKind::Section, trimmed(text.substr(1, length), kBlanks), {}};
    }
    // The first equals sign splits the line, so a value may contain more of them: "a=b=c" is key a
    // with value b=c.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {LineKind::Other, {}, {}};
    return {LineKind::Key, trimmed(text.substr(0, equals), kBlanks), trimmed(text.substr(equals + 1), kBlanks)};
}

// Where `key` of `section` is, or where it would go.
struct Location {
    bool sectionFound = false;
    std::optional<Line> keyLine;
    std::string_view keyName;      // as spelled in the file
    std::string_view value;
    Line lastContentLine{};        // the section's header or its last non-blank, non-comment line
};

// One pass that stops at the key or at the next section header after the wanted section. An absent
// section leaves sectionFound false, and the caller then appends.
Location locate(std::string_view bytes, std::string_view section, std::string_view key)
{
    Location found;
    bool inSection = false;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const auto lf = bytes.find('\n', begin);
        Line line{begin, lf == std::string_view::npos ? bytes.size() : lf, lf == std::string_view::npos ? bytes.size() : lf + 1};
        // The CR belongs to the line end, so that replacing the content keeps it: "a=1\r\n" at 0
        // gives begin 0, end 3, next 5.
        if (line.end > line.begin && line.hasLineEnd() && bytes[line.end - 1] == '\r')
            --line.end;
        begin = line.next;

        const ParsedLine parsed = parseLine(bytes.substr(line.begin, line.end - line.begin));
        if (parsed.kind == LineKind::Section) {
            if (inSection)
                break; // only the first section of the name counts
            inSection = sameName(parsed.name, section);
            if (inSection) {
                found.sectionFound = true;
                found.lastContentLine = line;
            }
            continue;
        }
        // Blank lines and comments do not move the anchor, so a new key lands before those that
        // trail the section.
        if (!inSection || parsed.kind == LineKind::Blank || parsed.kind == LineKind::Comment)
            continue;
        found.lastContentLine = line;
        if (parsed.kind == LineKind::Key && sameName(parsed.name, key)) {
            found.keyLine = line;
            found.keyName = parsed.name;
            found.value = parsed.value;
            break;
        }
    }
    return found;
}

// The first line feed decides for the whole file; text without one, an empty file included, gets
// CRLF.
std::string_view lineEndStyle(std::string_view bytes)
{
    const auto lf = bytes.find('\n');
    if (lf != std::string_view::npos && (lf == 0 || bytes[lf - 1] != '\r'))
        return "\n";
    return "\r\n";
}

bool hasOuterBlanks(std::string_view name)
{
    return !name.empty() && (kBlanks.find(name.front()) != std::string_view::npos
                             || kBlanks.find(name.back()) != std::string_view::npos);
}

// Refuses what parseLine would read back as something else, or what would break the entry into
// several lines. It runs before any output is built.
void checkWritable(std::string_view section, std::string_view key, std::string_view value)
{
    constexpr std::string_view lineBreaks = "\r\n";
    if (section.find_first_of(lineBreaks) != std::string_view::npos
        || key.find_first_of(lineBreaks) != std::string_view::npos
        || value.find_first_of(lineBreaks) != std::string_view::npos)
        throw std::invalid_argument("profile entry contains a line break");
    if (section.find(']') != std::string_view::npos || hasOuterBlanks(section))
        throw std::invalid_argument("unusable profile section name");
    // Key "a=b" with value c would read back as key a with value b=c; a leading semicolon or
    // bracket would make the line a comment or a header.
    if (key.find('=') != std::string_view::npos || hasOuterBlanks(key)
        || (!key.empty() && (key.front() == ';' || key.front() == '[')))
        throw std::invalid_argument("unusable profile key name");
}

} // namespace

std::optional<std::string> readProfileString(std::string_view fileBytes, std::string_view section,
                                             std::string_view key)
{
    const Location found = locate(fileBytes, section, key);
    if (!found.keyLine)
        return std::nullopt;
    return std::string(found.value);
}

std::string writeProfileString(std::string_view fileBytes, std::string_view section, std::string_view key,
                               std::string_view value)
{
    checkWritable(section, key, value);
    const Location found = locate(fileBytes, section, key);
    const std::string_view eol = lineEndStyle(fileBytes);
    std::string out;
    out.reserve(fileBytes.size() + section.size() + key.size() + value.size() + 8);

    if (found.keyLine) {
        out.append(fileBytes.substr(0, found.keyLine->begin));
        // Keeps the file's spelling of the key and its line end, but not the blanks around them:
        // writing 2 to "  zoom = 1" gives "zoom=2".
        out.append(found.keyName).append("=").append(value);
        out.append(fileBytes.substr(found.keyLine->end));
        return out;
    }

    std::string added;
    if (!found.sectionFound)
        added.append("[").append(section).append("]").append(eol);
    added.append(key).append("=").append(value).append(eol);

    // New lines go after the section's last content line, or at the end of the file.
    const Line anchor = found.sectionFound ? found.lastContentLine : Line{fileBytes.size(), fileBytes.size(), fileBytes.size()};
    // An unfinished last line must be ended first, or the new entry would run on from it:
    // "[Editor]\nZoom=1" needs a "\n" before "StatusLine=0".
    const bool needsLineEnd = found.sectionFound ? !anchor.hasLineEnd()
                                                 : !fileBytes.empty() && fileBytes.back() != '\n';
    out.append(fileBytes.substr(0, anchor.next));
    if (needsLineEnd)
        out.append(eol);
    out.append(added);
    out.append(fileBytes.substr(anchor.next));
    return out;
}

std::string readProfileFile(const std::string &path, int *readError)
{
    try {
        std::string bytes = readWholeFile(path);
        if (readError != nullptr)
            *readError = 0;
        return bytes;
    } catch (const IoError &error) {
        // Reading settings must never stop the program; a lost read means defaults.
        if (readError != nullptr)
            *readError = error.code();
        return {};
    }
}

IniWriteError::IniWriteError(const std::string &path, int code)
    : std::runtime_error("Unable to write to " + path), m_code(code)
{
}

// With an empty path nothing is read, and entries live in memory only.
IniFile::IniFile(std::string path)
    : m_path(std::move(path)), m_bytes(m_path.empty() ? std::string() : readProfileFile(m_path, &m_readError))
{
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const
{
    return readProfileString(m_bytes, section, key);
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    // When this throws, the content and the flag stay as they were. Otherwise the flag is set even
    // if the bytes come out the same, so callers that want to avoid a needless file write compare
    // first.
    m_bytes = writeProfileString(m_bytes, section, key, value);
    m_changed = true;
}

void IniFile::flush()
{
    // Checked before the read error, so an unreadable file raises nothing until there is a change
    // to store.
    if (!m_changed || m_path.empty())
        return;
    // A missing file is made here; one we could not read keeps its content.
    if (m_readError != 0 && m_readError != ENOENT)
        throw IniWriteError(m_path, m_readError);
    try {
        writeFileSafely(m_path, m_bytes);
    } catch (const IoError &error) {
        throw IniWriteError(m_path, error.code());
    }
    // Reached only after a successful write; after a failure the change stays pending and a later
    // flush tries again.
    m_changed = false;
}

} // namespace quillary
