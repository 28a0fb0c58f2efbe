// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/snapshotfile.h"

#include "document/legacysnapshotchecksum.h"
#include "fileio/contenthash.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quillary {

namespace {

constexpr std::string_view kMagic = "quillary-snapshot";
constexpr std::int64_t kVersion = 2;
constexpr std::int64_t kFirstVersion = 1;
constexpr std::string_view kHeadCheck = "check ";
constexpr std::string_view kEnd = "end ";
constexpr std::size_t kChecksumDigits = 16;
constexpr std::size_t kHeadCheckSize = kHeadCheck.size() + kChecksumDigits + 1;
constexpr std::size_t kClosingSize = kEnd.size() + kChecksumDigits + 1;
// The line giving the head's size comes right after the first; a file
// that has none within these bytes is refused before more is read.
constexpr std::size_t kLongestHeadLine = 32;
// Larger than any file, small enough to add to another.
constexpr std::int64_t kLargestSize = std::numeric_limits<std::int64_t>::max() / 4;
// "0\n\n": an empty block; "section\n" an empty block "lines 0\n": an empty section.
constexpr std::size_t kSmallestBlock = 3;
constexpr std::size_t kSmallestSection = 19;

std::size_t decimalSize(std::int64_t value)
{
    char digits[24];
    return std::size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
}

void appendNumber(std::string &out, std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendKey(std::string &out, std::string_view name, std::int64_t value)
{
    out.append(name).push_back(' ');
    appendNumber(out, value);
    out.push_back('\n');
}

// The length line of a block; its bytes and a line break follow.
void appendBlockLength(std::string &out, std::string_view bytes)
{
    appendNumber(out, std::int64_t(bytes.size()));
    out.push_back('\n');
}

std::string hexOf(std::uint64_t hash)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(kChecksumDigits, '0');
    for (std::size_t i = 0; i < kChecksumDigits; ++i)
        text[kChecksumDigits - 1 - i] = digits[(hash >> (4 * i)) & 0xFU];
    return text;
}

// Counts the bytes a PieceWriter writes, from the lengths of the texts
// without reading them.
class SizeCounter
{
public:
    void key(std::string_view name, std::int64_t value) { m_size += name.size() + 1 + decimalSize(value) + 1; }
    void word(std::string_view name) { m_size += name.size() + 1; }
    void block(std::string_view bytes) { m_size += decimalSize(std::int64_t(bytes.size())) + 1 + bytes.size() + 1; }
    std::uint64_t size() const { return m_size; }

private:
    std::uint64_t m_size = 0;
};

// The sections and the editor's text, to a PieceWriter or a SizeCounter.
template<typename Out>
void writeBody(Out &out, const SectionList &sections, const std::vector<std::string> &editor)
{
    for (const TSection &section : sections) {
        out.word("section");
        out.block(section.Name);
        out.key("lines", std::int64_t(section.Lines.size()));
        for (const std::string &line : section.Lines)
            out.block(line);
    }
    out.key("editor", std::int64_t(editor.size()));
    for (const std::string &line : editor)
        out.block(line);
}

// The head's key lines, after the line that gives their size; `body` is
// the size of all that follows the head.
std::string headKeys(const NoteState &state, std::size_t sectionCount, std::uint64_t body)
{
    std::string head;
    appendKey(head, "taken", state.takenAt);
    head.append("file\n");
    appendBlockLength(head, state.fileName);
    head.append(state.fileName).push_back('\n');
    appendKey(head, "accepted", state.isAccepted ? 1 : 0);
    appendKey(head, "sections", std::int64_t(sectionCount));
    appendKey(head, "selected", state.selectedSection);
    appendKey(head, "loaded", state.loadedSection);
    appendKey(head, "body", std::int64_t(body));
    return head;
}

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
        appendKey(m_buffer, name, value);
        flushWhenFull();
    }

    void word(std::string_view name)
    {
        m_buffer.append(name).push_back('\n');
        flushWhenFull();
    }

    void raw(std::string_view bytes)
    {
        m_buffer.append(bytes);
        flushWhenFull();
    }

    void block(std::string_view bytes)
    {
        appendBlockLength(m_buffer, bytes);
        if (bytes.size() >= m_pieceSize) {
            // A long line goes out as it is rather than through the buffer.
            flush();
            m_hash.add(bytes);
            m_sink(bytes);
        } else {
            m_buffer.append(bytes);
        }
        m_buffer.push_back('\n');
        flushWhenFull();
    }

    // A line of `name` and the checksum of every byte before it.
    void checksumLine(std::string_view name)
    {
        flush();
        m_buffer.append(name).append(hexOf(m_hash.value())).push_back('\n');
        flushWhenFull();
    }

    void finish()
    {
        checksumLine(kEnd);
        flush();
    }

private:
    void flushWhenFull()
    {
        if (m_buffer.size() >= m_pieceSize)
            flush();
    }

    void flush()
    {
        if (m_buffer.empty())
            return;
        m_hash.add(m_buffer);
        m_sink(m_buffer);
        m_buffer.clear();
    }

    const std::function<void(std::string_view)> &m_sink;
    std::size_t m_pieceSize;
    std::string m_buffer;
    ContentHash m_hash;
};

// Reads a snapshot's lines from a position on; every step checks before it
// takes, so no input can make it read past the end or allocate more than
// the input holds.
class LineReader
{
public:
    LineReader(std::string_view bytes, std::size_t from)
        : m_bytes(bytes)
        , m_pos(from)
    {
    }

    const std::string &error() const { return m_error; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    std::size_t left() const { return m_bytes.size() - m_pos; }

    bool fail(const std::string &what)
    {
        if (m_error.empty())
            m_error = what + " at byte " + std::to_string(m_pos);
        return false;
    }

    bool line(std::string_view &text)
    {
        const std::size_t lineEnd = m_bytes.find('\n', m_pos);
        if (lineEnd == std::string_view::npos)
            return fail("unfinished line");
        text = m_bytes.substr(m_pos, lineEnd - m_pos);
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
        if (!key(name, 0, std::int64_t(left() / entrySize), value))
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
        if (size >= left() || m_bytes[m_pos + size] != '\n') {
            m_pos = start;
            return fail("block runs past its end");
        }
        bytes.assign(m_bytes.substr(m_pos, size));
        m_pos += size + 1;
        return true;
    }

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

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::string m_error;
};

// The keys both versions begin with, up to the section count; a count of
// more than `mostSections` is refused. The first version also kept whether
// the note was saved, which a recovered note never is.
bool readStateKeys(LineReader &in, std::int64_t version, std::size_t mostSections, NoteState &out,
                   std::size_t &sectionCount)
{
    constexpr std::int64_t anyTime = std::numeric_limits<std::int64_t>::max() / 2;
    std::int64_t taken = 0, saved = 0, accepted = 0, sections = 0, selected = 0, loaded = 0;
    if (!in.key("taken", -anyTime, anyTime, taken) || !in.word("file") || !in.block(out.fileName)
        || (version == kFirstVersion && !in.key("saved", 0, 1, saved)) || !in.key("accepted", 0, 1, accepted)
        || !in.key("sections", 0, std::int64_t(mostSections), sections))
        return false;
    const std::int64_t lastSection = sections - 1;
    if (!in.key("selected", -1, lastSection, selected) || !in.key("loaded", -1, lastSection, loaded))
        return false;
    out.takenAt = taken;
    out.isAccepted = accepted == 1;
    out.selectedSection = int(selected);
    out.loadedSection = int(loaded);
    sectionCount = std::size_t(sections);
    return true;
}

// The sections and the editor's text, up to the end of what `in` reads.
bool readSectionsAndEditor(LineReader &in, std::size_t sectionCount, NoteSnapshot &snapshot)
{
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
    std::vector<std::string> &editor = snapshot.state.editorText;
    editor.resize(editorCount);
    for (std::string &line : editor)
        if (!in.block(line))
            return false;
    if (!in.atEnd())
        return in.fail("unexpected bytes");
    return true;
}

// The first line: the magic word and the version, and where the line ends.
SummaryStep readVersion(std::string_view start, std::uint64_t fileSize, std::int64_t &version,
                        std::size_t &lineEnd, std::string &error)
{
    const std::string magic = std::string(kMagic) + " ";
    const std::size_t compared = std::min(start.size(), magic.size());
    if (start.substr(0, compared) != std::string_view(magic).substr(0, compared)) {
        error = "not a Quillary snapshot";
        return SummaryStep::Refused;
    }
    lineEnd = start.find('\n');
    const std::string_view digits = start.substr(std::min(start.size(), magic.size()),
                                                 lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                   : lineEnd - magic.size());
    if (lineEnd == std::string_view::npos && start.size() < fileSize && digits.size() < kLongestHeadLine)
        return SummaryStep::NeedMore;
    if (start.size() < magic.size()) {
        error = "not a Quillary snapshot";
        return SummaryStep::Refused;
    }
    if (lineEnd == std::string_view::npos || !LineReader::number(digits, version)
        || (version != kVersion && version != kFirstVersion)) {
        error = "unknown snapshot version";
        return SummaryStep::Refused;
    }
    return SummaryStep::Read;
}

// What the head of a snapshot of this version says.
struct Head {
    NoteState state;
    std::size_t sectionCount = 0;
    std::size_t end = 0; // where the body begins, past the head's checksum line
};

// Reads the head of a snapshot of this version from `start`, the first
// bytes of a file of `fileSize` bytes, the first line ending at `lineEnd`.
SummaryStep readHead(std::string_view start, std::uint64_t fileSize, std::size_t lineEnd, Head &head,
                     std::string &error)
{
    // "head <size of the key lines that follow>"
    const std::size_t keysLineEnd = start.find('\n', lineEnd + 1);
    if (keysLineEnd == std::string_view::npos && start.size() < fileSize
        && start.size() - lineEnd < kLongestHeadLine)
        return SummaryStep::NeedMore;
    LineReader lead(start.substr(0, keysLineEnd == std::string_view::npos ? lineEnd + 1 : keysLineEnd + 1),
                    lineEnd + 1);
    std::int64_t keysSize = 0;
    if (!lead.key("head", 0, std::int64_t(fileSize), keysSize)) {
        error = keysLineEnd == std::string_view::npos && start.size() >= fileSize ? "truncated snapshot" : lead.error();
        return SummaryStep::Refused;
    }
    const std::size_t checkAt = keysLineEnd + 1 + std::size_t(keysSize);
    const std::uint64_t headEnd = std::uint64_t(checkAt) + kHeadCheckSize;
    if (start.size() < headEnd) {
        if (headEnd <= fileSize)
            return SummaryStep::NeedMore;
        error = "truncated snapshot";
        return SummaryStep::Refused;
    }
    const std::string_view keys = start.substr(0, checkAt);
    if (start.substr(checkAt, kHeadCheckSize) != std::string(kHeadCheck) + snapshotChecksum(keys) + "\n") {
        error = "checksum of the head does not match";
        return SummaryStep::Refused;
    }
    LineReader in(keys, keysLineEnd + 1);
    std::int64_t body = 0;
    if (!readStateKeys(in, kVersion, std::size_t(fileSize / kSmallestSection), head.state, head.sectionCount)
        || !in.key("body", std::int64_t(kClosingSize), kLargestSize, body)) {
        error = in.error();
        return SummaryStep::Refused;
    }
    if (!in.atEnd()) {
        in.fail("unexpected bytes");
        error = in.error();
        return SummaryStep::Refused;
    }
    // The size is all of the file the head does not check: a cut or a
    // lengthened file shows here, without reading it.
    if (headEnd + std::uint64_t(body) != fileSize) {
        error = headEnd + std::uint64_t(body) > fileSize ? "truncated snapshot" : "bytes after the snapshot's end";
        return SummaryStep::Refused;
    }
    head.end = std::size_t(headEnd);
    return SummaryStep::Read;
}

bool readFirstVersion(std::string_view bytes, std::size_t lineEnd, NoteSnapshot &snapshot, std::string &error)
{
    if (bytes.size() < lineEnd + 1 + kClosingSize || bytes.back() != '\n'
        || bytes.substr(bytes.size() - kClosingSize, kEnd.size()) != kEnd) {
        error = "truncated snapshot";
        return false;
    }
    const std::string_view content = bytes.substr(0, bytes.size() - kClosingSize);
    if (bytes.substr(content.size() + kEnd.size(), kChecksumDigits) != legacySnapshotChecksum(content)) {
        error = "checksum does not match";
        return false;
    }
    LineReader in(content, lineEnd + 1);
    std::size_t sectionCount = 0;
    if (!readStateKeys(in, kFirstVersion, in.left() / kSmallestSection, snapshot.state, sectionCount)
        || !readSectionsAndEditor(in, sectionCount, snapshot)) {
        error = in.error();
        return false;
    }
    return true;
}

bool readThisVersion(std::string_view bytes, std::size_t lineEnd, NoteSnapshot &snapshot, std::string &error)
{
    Head head;
    if (readHead(bytes, bytes.size(), lineEnd, head, error) != SummaryStep::Read)
        return false;
    // The head made sure the closing line's room is there.
    const std::string_view content = bytes.substr(0, bytes.size() - kClosingSize);
    if (bytes.substr(content.size()) != std::string(kEnd) + snapshotChecksum(content) + "\n") {
        error = "checksum does not match";
        return false;
    }
    snapshot.state = std::move(head.state);
    LineReader in(content, head.end);
    if (!readSectionsAndEditor(in, head.sectionCount, snapshot)) {
        error = in.error();
        return false;
    }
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
    // An empty editor is still one (empty) line of text.
    const std::vector<std::string> emptyEditor(1);
    const std::vector<std::string> &editor = state.editorText.empty() ? emptyEditor : state.editorText;
    SizeCounter body;
    writeBody(body, sections, editor);
    const std::string head = headKeys(state, sections.size(), body.size() + kClosingSize);
    PieceWriter out(sink, pieceSize);
    out.key(kMagic, kVersion);
    out.key("head", std::int64_t(head.size()));
    out.raw(head);
    out.checksumLine(kHeadCheck);
    writeBody(out, sections, editor);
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
    ContentHash hash;
    hash.add(content);
    return hexOf(hash.value());
}

bool readSnapshot(std::string_view bytes, NoteSnapshot &snapshot, std::string &error)
{
    std::int64_t version = 0;
    std::size_t lineEnd = 0;
    if (readVersion(bytes, bytes.size(), version, lineEnd, error) != SummaryStep::Read)
        return false;
    NoteSnapshot read;
    if (!(version == kFirstVersion ? readFirstVersion(bytes, lineEnd, read, error)
                                   : readThisVersion(bytes, lineEnd, read, error)))
        return false;
    snapshot = std::move(read);
    return true;
}

SummaryStep readSnapshotSummary(std::string_view start, std::uint64_t fileSize, SnapshotSummary &summary,
                                std::string &error)
{
    std::int64_t version = 0;
    std::size_t lineEnd = 0;
    const SummaryStep first = readVersion(start, fileSize, version, lineEnd, error);
    if (first != SummaryStep::Read)
        return first;
    if (version == kFirstVersion)
        return SummaryStep::NoHead;
    Head head;
    const SummaryStep step = readHead(start, fileSize, lineEnd, head, error);
    if (step == SummaryStep::Read)
        summary = SnapshotSummary{head.state.takenAt, std::move(head.state.fileName), head.sectionCount};
    return step;
}

} // namespace quillary
