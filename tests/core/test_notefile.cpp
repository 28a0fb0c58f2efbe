// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notefile.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;
using quillary::readNote;
using quillary::SectionList;
using quillary::TSection;
using quillary::writeNote;

namespace {

// Lines may be left out, which gives a section with a name and no text.
TSection section(std::string name, std::vector<std::string> lines = {})
{
    return TSection{std::move(name), std::move(lines)};
}

// Keeps failure output readable for notes full of control bytes.
std::string describe(const SectionList &note)
{
    // Tests compare these texts instead of the notes, so different notes must not look alike. The
    // quotes around each string see to that: a section A with one empty line gives ["A": ""], one
    // without lines gives ["A":].
    std::string out;
    for (const TSection &s : note) {
        out += "[" + testing::PrintToString(s.Name) + ":";
        for (const std::string &line : s.Lines)
            out += " " + testing::PrintToString(line);
        out += "]";
    }
    // No sections at all is a different result from one section with an empty name, so it gets its
    // own words.
    return out.empty() ? "(no sections)" : out;
}

SectionList readInPieces(const std::string &bytes, std::size_t pieceSize)
{
    // One parser takes all the pieces, since a line begun in one call may end in a later one. The
    // piece size must not be zero, or the loop would not advance.
    quillary::NoteParser parser;
    // substr shortens the last piece to what is left. Empty input makes no feed call, so finish
    // has to cope with a parser that was fed nothing.
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        parser.feed(std::string_view(bytes).substr(at, pieceSize));
    // This comes after the last piece because a final line without a line end is known to be
    // complete only now.
    return parser.finish();
}

struct ReadCase {
    const char *name;
    std::string bytes;
    SectionList expected;
};

class ReadNote : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadNote, BuildsTheSections)
{
    // Both sides go through describe, so a failure prints escaped text instead of raw control
    // bytes.
    const ReadCase &c = GetParam();
    EXPECT_EQ(describe(readNote(c.bytes)), describe(c.expected));
}

// A file is read in pieces; a line end, a CR pair or a Ctrl-Z may fall on
// any piece boundary.
TEST_P(ReadNote, GivesTheSameNoteWhenReadInPieces)
{
    const ReadCase &c = GetParam();
    // Size 1 parts every CR from its LF. Size 2 cuts "A\r\nx" into "A\r" and "\nx", and 7 puts the
    // cuts at other places in longer input.
    for (std::size_t pieceSize : {1, 2, 7}) {
        SCOPED_TRACE("piece size " + std::to_string(pieceSize));
        EXPECT_EQ(describe(readInPieces(c.bytes, pieceSize)), describe(c.expected));
    }
}

// Fed in pieces of one byte, this line is spread over 100000 calls, so the parser has to gather it
// without a fixed limit.
const std::string longLine(100000, 'x');

// The first line, and the line after each separator, is a name whatever it holds. CRs are dropped
// before a line is judged, so "% =\r===" separates and a Ctrl-Z behind CRs still counts as the
// line's start. A dropped CR still shows that a line has begun: "A\r\nx\r\n\r" ends in an extra
// empty line. Literals are split after "\x1A" where the next letter is a hex digit and would join
// the escape.
INSTANTIATE_TEST_SUITE_P(Table, ReadNote, testing::Values(
    ReadCase{"empty_file_has_no_section", "", {}},
    ReadCase{"crlf_line_ends", "A\r\nx\r\ny\r\n% ====\r\nB\r\n% ====\r\n",
             {section("A", {"x", "y"}), section("B")}},
    ReadCase{"lone_lf_line_ends", "A\nx\ny\n% ====\nB\n% ====\n", {section("A", {"x", "y"}), section("B")}},
    ReadCase{"mixed_line_ends", "A\r\nx\ny\r\n% ====\n", {section("A", {"x", "y"})}},
    ReadCase{"lone_cr_inside_line_dropped", "A\r\nx\ry\r\n", {section("A", {"xy"})}},
    ReadCase{"cr_before_crlf_dropped", "A\r\r\nx\r\n", {section("A", {"x"})}},
    ReadCase{"lone_cr_line_ends_give_one_name", "one\rtwo\rthree\r", {section("onetwothree")}},
    ReadCase{"file_of_crs_only_is_one_empty_name", "\r\r\r", {section("")}},
    ReadCase{"lone_cr_after_last_line_end_is_an_empty_line", "A\r\nx\r\n\r", {section("A", {"x", ""})}},
    ReadCase{"lone_cr_inside_separator_still_separates", "A\r\n% =\r===\r\nB\r\n", {section("A"), section("B")}},
    ReadCase{"ctrl_z_at_line_start_ends_input", "A\r\nx\r\n\x1Ay\r\nz\r\n", {section("A", {"x"})}},
    ReadCase{"ctrl_z_as_first_byte_gives_no_section", "\x1A" "A\r\nx\r\n", {}},
    ReadCase{"ctrl_z_where_name_expected", "A\r\n% ====\r\n\x1A\r\nB\r\n", {section("A")}},
    ReadCase{"ctrl_z_inside_line_is_ordinary", "A\r\nx\x1Ay\x1A\r\n", {section("A", {"x\x1Ay\x1A"})}},
    ReadCase{"ctrl_z_after_dropped_cr_still_starts_the_line", "A\r\n\r\r\x1Ax\r\n", {section("A")}},
    ReadCase{"missing_final_separator", "A\r\nx\r\n", {section("A", {"x"})}},
    ReadCase{"last_line_without_line_end", "A\r\nx\r\ny", {section("A", {"x", "y"})}},
    ReadCase{"no_separator_first_line_is_name", "title\nbody 1\nbody 2", {section("title", {"body 1", "body 2"})}},
    ReadCase{"separator_with_trailing_blank_is_text", "A\r\n% ==== \r\nx\r\n", {section("A", {"% ==== ", "x"})}},
    ReadCase{"separator_with_leading_blank_is_text", "A\r\n % ====\r\n", {section("A", {" % ===="})}},
    ReadCase{"separator_with_fifth_equals_is_text", "A\r\n% =====\r\n", {section("A", {"% ====="})}},
    ReadCase{"separator_with_two_blanks_is_text", "A\r\n%  ====\r\n", {section("A", {"%  ===="})}},
    ReadCase{"separator_inside_line_is_text", "A\r\nx % ====\r\n% ====x\r\n", {section("A", {"x % ====", "% ====x"})}},
    ReadCase{"separator_as_first_line_is_a_name", "% ====\r\nx\r\n% ====\r\n", {section("% ====", {"x"})}},
    ReadCase{"second_of_two_separators_is_a_name", "A\r\n% ====\r\n% ====\r\nx\r\n% ====\r\n",
             {section("A"), section("% ====", {"x"})}},
    ReadCase{"empty_line_where_name_expected", "\r\nx\r\n% ====\r\n", {section("", {"x"})}},
    ReadCase{"empty_line_after_last_separator", "A\r\n% ====\r\n\r\n", {section("A"), section("")}},
    ReadCase{"empty_text_lines_kept", "A\r\n\r\nx\r\n\r\n% ====\r\n", {section("A", {"", "x", ""})}},
    ReadCase{"byte_order_mark_kept_in_first_name", "\xEF\xBB\xBFName\r\nx\r\n", {section("\xEF\xBB\xBFName", {"x"})}},
    ReadCase{"line_of_100000_bytes", "A\r\n" + longLine + "\r\n% ====\r\n", {section("A", {longLine})}},
    ReadCase{"blanks_and_tabs_at_both_ends_kept", " \tA\t \r\n\t x \t\r\n  \r\n", {section(" \tA\t ", {"\t x \t", "  "})}},
    ReadCase{"high_bytes_and_invalid_utf8_kept", "\x80\xFF\r\n\xC3\x28\xE2\x82\r\n\xFE\r\n",
             {section("\x80\xFF", {"\xC3\x28\xE2\x82", "\xFE"})}},
    ReadCase{"nul_bytes_kept", "A\0B\r\n\0\r\nx\0\r\n"s, {section("A\0B"s, {"\0"s, "x\0"s})}}),
    quillary::RowName());

struct WriteCase {
    const char *name;
    SectionList note;
    std::string expected;
};

class WriteNote : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteNote, WritesTheBytes)
{
    const WriteCase &c = GetParam();
    EXPECT_EQ(writeNote(c.note), c.expected);
}

TEST_P(WriteNote, WritesTheSameBytesInPieces)
{
    const WriteCase &c = GetParam();
    // The largest size exceeds every note in the table, so the small sizes are the ones that force
    // cuts.
    for (std::size_t pieceSize : {1, 3, 1 << 20}) {
        std::string joined;
        // The piece is copied at once, so the test does not depend on the view staying valid after
        // the call. Its length goes unchecked; the joined bytes are what counts.
        quillary::writeNoteInPieces(c.note, [&](std::string_view piece) { joined.append(piece); }, pieceSize);
        EXPECT_EQ(joined, c.expected) << "piece size " << pieceSize;
    }
}

// Each section, the last included, is closed by a separator line. An empty name with two empty
// lines therefore gives three bare line ends and then the separator. A text line equal to the
// separator is written without any escape, which is why such a note reads back differently in
// NoteReRead.
INSTANTIATE_TEST_SUITE_P(Table, WriteNote, testing::Values(
    WriteCase{"empty_note_is_zero_bytes", {}, ""},
    WriteCase{"section_without_lines", {section("A")}, "A\r\n% ====\r\n"},
    WriteCase{"sections_in_order", {section("A", {"x", "y"}), section("B", {"z"})},
              "A\r\nx\r\ny\r\n% ====\r\nB\r\nz\r\n% ====\r\n"},
    WriteCase{"empty_name_and_empty_lines", {section("", {"", ""})}, "\r\n\r\n\r\n% ====\r\n"},
    WriteCase{"text_line_equal_to_separator_unchanged", {section("A", {"% ===="})}, "A\r\n% ====\r\n% ====\r\n"},
    WriteCase{"bytes_unchanged", {section(" \t\xFF\0"s, {"\x1A\xEF\xBB\xBF x \t"})},
              " \t\xFF\0\r\n\x1A\xEF\xBB\xBF x \t\r\n% ====\r\n"s},
    WriteCase{"long_line", {section("A", {longLine})}, "A\r\n" + longLine + "\r\n% ====\r\n"}),
    quillary::RowName());

// Notes built from awkward names and lines; none holds a CR or LF, starts a
// line with Ctrl-Z or has a text line equal to the separator, which are the
// only things the format cannot carry.
std::vector<SectionList> generatedNotes()
{
    // The separator itself is allowed here, though not among the lines, because a name is read
    // without looking for one. The literal before "bom" is split since b is a hex digit.
    const std::vector<std::string> names = {"", " ", "% ====", "Name", "\t a \t", "\xEF\xBB\xBF" "bom", "\xFF\x80",
                                            "x\x1A", "\0"s, "% ==== "};
    // Near misses of the separator stand here, with a blank too many or a fifth equals sign, along
    // with NULs and invalid UTF-8.
    const std::vector<std::string> lines = {"", " ", "% ==== ", " % ====", "% =====", "%  ====", "text",
                                            "\t", "z\x1A", "\0\0"s, "\xC3\x28", std::string(3000, 'q')};
    // The seed is fixed and the values are reduced with %, not by a standard distribution, whose
    // results may differ between libraries. A failing note therefore comes back on each run.
    std::mt19937 random(20240403);
    std::vector<SectionList> notes;
    for (int n = 0; n < 300; ++n) {
        // A note gets 0 to 5 sections and each section 0 to 4 lines, so empty notes and bare names
        // turn up too.
        SectionList note(random() % 6);
        for (TSection &s : note) {
            s.Name = names[random() % names.size()];
            s.Lines.resize(random() % 5);
            for (std::string &line : s.Lines)
                line = lines[random() % lines.size()];
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

TEST(NoteRoundTrip, ReadingWhatWasWrittenGivesTheNote)
{
    // The assertion stops at the first note that differs, which keeps one fault from printing
    // hundreds of long notes.
    for (const SectionList &note : generatedNotes())
        ASSERT_EQ(describe(readNote(writeNote(note))), describe(note));
}

struct ReReadCase {
    const char *name;
    SectionList saved;
    SectionList reread;
};

class NoteReRead : public testing::TestWithParam<ReReadCase> {};

TEST_P(NoteReRead, ChangesTheNote)
{
    // The round trip is the same as for generated notes, but here the result is meant to differ
    // from what was saved.
    const ReReadCase &c = GetParam();
    EXPECT_EQ(describe(readNote(writeNote(c.saved))), describe(c.reread));
}

// In the first row the text line closes A after "x", so "y" is taken as the next name and "z" as
// its line; the real separator then follows and B comes through whole. With Ctrl-Z at a line
// start, everything behind it is lost on reading, B included.
INSTANTIATE_TEST_SUITE_P(Table, NoteReRead, testing::Values(
    ReReadCase{"text_line_equal_to_separator_starts_a_section",
               {section("A", {"x", "% ====", "y", "z"}), section("B")},
               {section("A", {"x"}), section("y", {"z"}), section("B")}},
    ReReadCase{"text_line_starting_with_ctrl_z_ends_the_note",
               {section("A", {"x", "\x1Ay"}), section("B")}, {section("A", {"x"})}},
    ReReadCase{"cr_in_a_line_is_dropped", {section("A\r", {"x\ry"})}, {section("A", {"xy"})}}),
    quillary::RowName());

} // namespace
