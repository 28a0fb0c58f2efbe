#include "document/snapshotfile.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace quillary {

namespace {

constexpr std::string_view kMagic = "quillary-snapshot";
constexpr std::int64_t kVersion = 2;
constexpr std::string_view kEnd = "end ";
// "0\n\n": an empty block; "section\n" an empty block "lines 0\n": an empty section.
constexpr std::size_t kSmallestBlock = 3;
constexpr std::size_t kSmallestSection = 19;

// A 64-bit hash of every byte before the closing line, eight bytes a step,
// so that it costs little next to writing the file: shows a changed byte as
// well as a missing one. Bytes may come in pieces of any size.
class Checksum
{
public:
    void add(std::string_view bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        while (m_carried > 0 && m_carried < 8 && p < end)
            m_carry[m_carried++] = *p++;
        if (m_carried == 8) {
            mixWord(m_carry);
            m_carried = 0;
        }
        for (; end - p >= 8; p += 8)
            mixWord(p);
        while (p < end)
            m_carry[m_carried++] = *p++;
    }

    std::string hex() const
    {
        // The last, partial word and the length close the hash.
        std::uint64_t hash = m_hash;
        std::uint64_t last = m_carried;
        for (std::size_t i = 0; i < m_carried; ++i)
            last = (last << 8) | static_cast<unsigned char>(m_carry[i]);
        hash = mix(hash, last);
        hash ^= hash >> 29;
        static const char digits[] = "0123456789abcdef";
        std::string text(16, '0');
        for (std::size_t i = 0; i < 16; ++i)
            text[15 - i] = digits[(hash >> (4 * i)) & 0xFU];
        return text;
    }

private:
    static std::uint64_t mix(std::uint64_t hash, std::uint64_t word)
    {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        return hash ^ (hash >> 32);
    }

    void mixWord(const char *bytes)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        m_hash = mix(m_hash, word);
    }

    std::uint64_t m_hash = 0xcbf29ce484222325ULL;
    char m_carry[8] = {};
    std::size_t m_carried = 0;
};

class PieceWriter
{
public:
    PieceWriter(const std::function<void(std::string_view)> &sink, std::size_t pieceSize)
        : m_sink(sink)
        , m_pieceSize(pieceSize)
    {
        m_buffer.reserve(pieceSize + 64);
    }

    void key(std::string_view name, std::int64_t value)
    {
        m_buffer.append(name).push_back(' ');
        appendNumber(value);
        m_buffer.push_back('\n');
        flushWhenFull();
    }

    void word(std::string_view name)
    {
        m_buffer.append(name).push_back('\n');
        flushWhenFull();
    }

    void block(std::string_view bytes)
    {
        appendNumber(std::int64_t(bytes.size()));
        m_buffer.push_back('\n');
        if (bytes.size() >= m_pieceSize) {
            // A long line goes out as it is rather than through the buffer.
            flush();
            m_checksum.add(bytes);
            m_sink(bytes);
        } else {
            m_buffer.append(bytes);
        }
        m_buffer.push_back('\n');
        flushWhenFull();
    }

    void finish()
    {
        flush();
        m_buffer.append(kEnd).append(m_checksum.hex()).push_back('\n');
        m_sink(m_buffer);
    }

private:
    void appendNumber(std::int64_t value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        m_buffer.append(digits, result.ptr);
    }

    void flushWhenFull()
    {
        if (m_buffer.size() >= m_pieceSize)
            flush();
    }

    void flush()
    {
        if (m_buffer.empty())
            return;
        m_checksum.add(m_buffer);
        m_sink(m_buffer);
        m_buffer.clear();
    }

    const std::function<void(std::string_view)> &m_sink;
    std::size_t m_pieceSize;
    std::string m_buffer;
    Checksum m_checksum;
};

// Reads the body of a snapshot; every step checks before it takes, so no
// input can make it read past the end or allocate more than the input holds.
class BodyReader
{
public:
    explicit BodyReader(std::string_view body)
        : m_body(body)
    {
    }

    const std::string &error() const { return m_error; }
    bool atEnd() const { return m_pos == m_body.size(); }

    bool fail(const std::string &what)
    {
        if (m_error.empty())
            m_error = what + " at byte " + std::to_string(m_pos);
        return false;
    }

    bool line(std::string_view &text)
    {
        const std::size_t lineEnd = m_body.find('\n', m_pos);
        if (lineEnd == std::string_view::npos)
            return fail("unfinished line");
        text = m_body.substr(m_pos, lineEnd - m_pos);
        m_pos = lineEnd + 1;
        return true;
    }

    // "<name> <decimal>" with a value between `min` and `max`.
    bool key(std::string_view name, std::int64_t min, std::int64_t max, std::int64_t &value)
    {
        const std::size_t start = m_pos;
        std::string_view text;
        if (!line(text))
            return false;
        if (text.size() <= name.size() || text.substr(0, name.size()) != name || text[name.size()] != ' ') {
            m_pos = start;
            return fail("expected \"" + std::string(name) + "\"");
        }
        if (!number(text.substr(name.size() + 1), value) || value < min || value > max) {
            m_pos = start;
            return fail("bad value of \"" + std::string(name) + "\"");
        }
        return true;
    }

    // A line holding exactly `name`.
    bool word(std::string_view name)
    {
        const std::size_t start = m_pos;
        std::string_view text;
        if (!line(text))
            return false;
        if (text != name) {
            m_pos = start;
            return fail("expected \"" + std::string(name) + "\"");
        }
        return true;
    }

    // A count of entries that each take at least `entrySize` bytes of what
    // is left, so a false count cannot make us reserve more than the input holds.
    bool count(std::string_view name, std::size_t entrySize, std::size_t &n)
    {
        std::int64_t value = 0;
        if (!key(name, 0, std::int64_t((m_body.size() - m_pos) / entrySize), value))
            return false;
        n = std::size_t(value);
        return true;
    }

    // "<length>\n<bytes>\n"
    bool block(std::string &bytes)
    {
        const std::size_t start = m_pos;
        std::string_view text;
        std::int64_t length = 0;
        if (!line(text) || !number(text, length) || length < 0) {
            m_pos = start;
            return fail("bad block length");
        }
        const std::size_t size = std::size_t(length);
        if (size >= m_body.size() - m_pos || m_body[m_pos + size] != '\n') {
            m_pos = start;
            return fail("block runs past its end");
        }
        bytes.assign(m_body.substr(m_pos, size));
        m_pos += size + 1;
        return true;
    }

private:
    // Plain decimal as written: an optional minus, digits, no leading zeros,
    // no minus zero, no overflow.
    static bool number(std::string_view text, std::int64_t &value)
    {
        const bool negative = !text.empty() && text[0] == '-';
        const std::string_view digits = negative ? text.substr(1) : text;
        if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == '0')
            || (negative && digits == "0"))
            return false;
        std::int64_t result = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return false;
            result = result * 10 + (c - '0');
        }
        value = negative ? -result : result;
        return true;
    }

    std::string_view m_body;
    std::size_t m_pos = 0;
    std::string m_error;
};

bool readBody(BodyReader &in, NoteSnapshot &snapshot)
{
    constexpr std::int64_t anyTime = std::numeric_limits<std::int64_t>::max() / 2;
    std::int64_t taken = 0, accepted = 0, selected = 0, loaded = 0;
    NoteState &out = snapshot.state;
    if (!in.key("taken", -anyTime, anyTime, taken) || !in.word("file")
        || !in.block(out.fileName) || !in.key("accepted", 0, 1, accepted))
        return false;
    std::size_t sectionCount = 0;
    if (!in.count("sections", kSmallestSection, sectionCount))
        return false;
    const std::int64_t lastSection = std::int64_t(sectionCount) - 1;
    if (!in.key("selected", -1, lastSection, selected) || !in.key("loaded", -1, lastSection, loaded))
        return false;
    snapshot.sections.resize(sectionCount);
    for (TSection &section : snapshot.sections) {
        std::size_t lineCount = 0;
        if (!in.word("section") || !in.block(section.Name) || !in.count("lines", kSmallestBlock, lineCount))
            return false;
        section.Lines.resize(lineCount);
        for (std::string &line : section.Lines)
            if (!in.block(line))
                return false;
    }
    std::size_t editorCount = 0;
    if (!in.count("editor", kSmallestBlock, editorCount))
        return false;
    if (editorCount == 0)
        return in.fail("editor without text");
    out.editorText.resize(editorCount);
    for (std::string &line : out.editorText)
        if (!in.block(line))
            return false;
    if (!in.atEnd())
        return in.fail("unexpected bytes");
    out.takenAt = taken;
    out.isAccepted = accepted == 1;
    out.selectedSection = int(selected);
    out.loadedSection = int(loaded);
    return true;
}

} // namespace

bool NoteState::operator==(const NoteState &other) const
{
    return takenAt == other.takenAt && fileName == other.fileName && isAccepted == other.isAccepted && selectedSection == other.selectedSection
        && loadedSection == other.loadedSection && editorText == other.editorText;
}

void writeSnapshotInPieces(const NoteState &state, const SectionList &sections,
                           const std::function<void(std::string_view)> &sink, std::size_t pieceSize)
{
    PieceWriter out(sink, pieceSize);
    out.key(kMagic, kVersion);
    out.key("taken", state.takenAt);
    out.word("file");
    out.block(state.fileName);
    out.key("accepted", state.isAccepted ? 1 : 0);
    out.key("sections", std::int64_t(sections.size()));
    out.key("selected", state.selectedSection);
    out.key("loaded", state.loadedSection);
    for (const TSection &section : sections) {
        out.word("section");
        out.block(section.Name);
        out.key("lines", std::int64_t(section.Lines.size()));
        for (const std::string &line : section.Lines)
            out.block(line);
    }
    // An empty editor is still one (empty) line of text.
    const std::vector<std::string> emptyEditor(1);
    const std::vector<std::string> &editor = state.editorText.empty() ? emptyEditor : state.editorText;
    out.key("editor", std::int64_t(editor.size()));
    for (const std::string &line : editor)
        out.block(line);
    out.finish();
}

std::string writeSnapshot(const NoteSnapshot &snapshot)
{
    std::string bytes;
    writeSnapshotInPieces(snapshot.state, snapshot.sections, [&bytes](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

std::string snapshotChecksum(std::string_view content)
{
    Checksum checksum;
    checksum.add(content);
    return checksum.hex();
}

bool readSnapshot(std::string_view bytes, NoteSnapshot &snapshot, std::string &error)
{
    const std::string header = std::string(kMagic) + " ";
    if (bytes.substr(0, header.size()) != header) {
        error = "not a Quillary snapshot";
        return false;
    }
    const std::size_t headerEnd = bytes.find('\n');
    if (headerEnd == std::string_view::npos || bytes.substr(header.size(), headerEnd - header.size()) != std::to_string(kVersion)) {
        error = "unknown snapshot version";
        return false;
    }
    // The closing line: "end <checksum of everything before it>".
    const std::size_t closingSize = kEnd.size() + 16 + 1;
    if (bytes.size() < headerEnd + 1 + closingSize || bytes.back() != '\n'
        || bytes.substr(bytes.size() - closingSize, kEnd.size()) != kEnd) {
        error = "truncated snapshot";
        return false;
    }
    const std::string_view content = bytes.substr(0, bytes.size() - closingSize);
    if (bytes.substr(bytes.size() - closingSize + kEnd.size(), 16) != snapshotChecksum(content)) {
        error = "checksum does not match";
        return false;
    }
    BodyReader in(content.substr(headerEnd + 1));
    NoteSnapshot read;
    if (!readBody(in, read)) {
        error = in.error();
        return false;
    }
    snapshot = std::move(read);
    return true;
}

} // namespace quillary
