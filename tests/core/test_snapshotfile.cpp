// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/snapshotfile.h"

#include "../support/snapshotbytes.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quillary {
namespace {

using namespace std::string_literals;

// Checks the snapshot format from both sides: what writeSnapshot() writes must read back equal,
// and damaged bytes must be refused with a fitting reason. Most cases start from this one
// snapshot, full of bytes that could upset a parser, and change one thing about it. partsOf() and
// framed() take a written snapshot apart and frame it again, so a case can break the structure
// while the checksums still match. Damaged bytes go both to readSnapshot(), which needs the whole
// file, and to readSnapshotSummary(), which works from the head and the file's size. The last
// tests cover the first version of the format and summaries made from partial input.
NoteSnapshot awkwardSnapshot()
{
    NoteSnapshot snapshot;
    snapshot.state.takenAt = 1781524800;
    // The byte 0xFF never occurs in valid UTF-8, and the line break inside the name would mislead
    // a reader that took texts line by line instead of by their length.
    snapshot.state.fileName = "/tmp/a folder/\xFF note\r\n.qlet";
    snapshot.state.isAccepted = false;
    // Selected and loaded differ, so a mix-up of the two would show.
    snapshot.state.selectedSection = 1;
    snapshot.state.loadedSection = 0;
    // These texts imitate the format itself: "12\n" looks like a length line and "end
    // 0000000000000000" like the closing line. The s suffix keeps the NUL bytes; without it
    // "\0x\0" would become an empty string instead of three bytes.
    snapshot.sections = {TSection{"First\r", {"a\nb", "", "\0x\0"s, "% ===="}}, TSection{"", {}},
                         TSection{"12\n", {"end 0000000000000000", "\n\n"}}};
    // 0xC3 opens a two-byte UTF-8 sequence that "(" does not continue.
    snapshot.state.editorText = {"typed\rhere", "", "\xC3(\x00"s};
    return snapshot;
}

struct RoundTripCase {
    std::string name;
    // Edits awkwardSnapshot() in place before it is written; an empty lambda leaves it as it is.
    std::function<void(NoteSnapshot &)> change;
};

class SnapshotRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(SnapshotRoundTrip, ReadsBackWhatWasWritten)
{
    NoteSnapshot snapshot = awkwardSnapshot();
    GetParam().change(snapshot);
    NoteSnapshot read;
    std::string error;
    ASSERT_TRUE(readSnapshot(writeSnapshot(snapshot), read, error)) << error;
    EXPECT_EQ(read, snapshot);
    EXPECT_TRUE(error.empty());
}

TEST_P(SnapshotRoundTrip, PiecesGiveTheSameBytes)
{
    NoteSnapshot snapshot = awkwardSnapshot();
    GetParam().change(snapshot);
    // The piece size may decide where the output is cut, but not what it holds. The sink copies
    // each piece at once, so no view has to outlive its call.
    for (const std::size_t pieceSize : {std::size_t(1), std::size_t(5), std::size_t(4096)}) {
        std::string joined;
        writeSnapshotInPieces(snapshot.state, snapshot.sections, [&joined](std::string_view piece) { joined.append(piece); }, pieceSize);
        EXPECT_EQ(joined, writeSnapshot(snapshot)) << "pieces of " << pieceSize;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotRoundTrip,
    testing::Values(
        RoundTripCase{"awkward_bytes_in_every_text", [](NoteSnapshot &) {}},
        RoundTripCase{"accepted_flag", [](NoteSnapshot &s) { s.state.isAccepted = true; }},
        RoundTripCase{"no_sections_nothing_selected_or_loaded",
                      [](NoteSnapshot &s) {
                          // The indices have to go with the sections: 1 and 0 would point into an
                          // empty list, while -1 stands for none.
                          s.sections.clear();
                          s.state.selectedSection = -1;
                          s.state.loadedSection = -1;
                      }},
        RoundTripCase{"last_section_selected_and_loaded",
                      [](NoteSnapshot &s) {
                          // 2 is the highest index with three sections; the corruption table has 3
                          // refused.
                          s.state.selectedSection = 2;
                          s.state.loadedSection = 2;
                      }},
        RoundTripCase{"new_note_without_file", [](NoteSnapshot &s) { s.state.fileName.clear(); }},
        RoundTripCase{"editor_ending_in_a_line_break", [](NoteSnapshot &s) { s.state.editorText = {"one", ""}; }},
        RoundTripCase{"empty_editor", [](NoteSnapshot &s) { s.state.editorText = {""}; }},
        RoundTripCase{"time_before_the_epoch", [](NoteSnapshot &s) { s.state.takenAt = -5; }},
        RoundTripCase{"every_byte_value", [](NoteSnapshot &s) {
                          std::string all;
                          // The counter is an int because it has to reach 256 to end the loop. The
                          // text holds line breaks, digits and NUL, so just its stored length can
                          // tell where it ends.
                          for (int b = 0; b < 256; ++b)
                              all.push_back(char(b));
                          s.sections[0].Name = all;
                          s.sections[0].Lines = {all, all + all};
                          s.state.editorText = {all};
                      }}),
    RowName());

// An editor with no lines does not come back as it was: it is written as one empty line, since the
// reader refuses "editor 0" (see editor_without_lines). That is why this is no row of the round
// trip table.
TEST(SnapshotFile, EmptyEditorIsWrittenAsOneEmptyLine)
{
    NoteSnapshot snapshot = awkwardSnapshot();
    snapshot.state.editorText.clear();
    NoteSnapshot read;
    std::string error;
    ASSERT_TRUE(readSnapshot(writeSnapshot(snapshot), read, error)) << error;
    EXPECT_EQ(read.state.editorText, std::vector<std::string>{""});
}

// Where the head of `good` ends: the summary needs no byte after it.
std::size_t headEnd(const std::string &good)
{
    // The inner search lands on the line break before "check"; the + 1 steps over it, so the outer
    // search finds the break that ends the check line. The last + 1 makes the result a length that
    // includes that break.
    return good.find('\n', good.find("\ncheck ") + 1) + 1;
}

// Taking a snapshot apart and framing it again must give the same bytes, or the corruption cases
// would fail for reasons other than the one they name. "taken 1781524800\n" is 17 bytes: 6, then
// 10 digits, then the line break.
TEST(SnapshotFile, IsAHeadCheckedByItselfThenTheBody)
{
    const std::string good = writeSnapshot(awkwardSnapshot());
    const Parts parts = partsOf(good);
    EXPECT_EQ(framed(parts.keys, parts.body), good);
    EXPECT_EQ(parts.keys.substr(0, 17), "taken 1781524800\n");
    EXPECT_EQ(parts.body.substr(0, 8), "section\n");
}

// Replaces the first `from` in the head's keys or else in the body with
// `to` and frames the result again, so that only the structure is wrong.
std::string withBody(const std::string &good, const std::string &from, const std::string &to)
{
    Parts parts = partsOf(good);
    // The keys are searched first, so a text found in both places is changed in the head. If it is
    // in neither, the check below reports it and replace() throws std::out_of_range.
    std::string &in = parts.keys.find(from) != std::string::npos ? parts.keys : parts.body;
    const std::size_t at = in.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    in.replace(at, from.size(), to);
    return framed(parts.keys, parts.body);
}

// Rewrites a good snapshot's bytes into something the reader must refuse.
struct CorruptCase {
    std::string name;
    std::function<std::string(const std::string &good)> spoil;
    std::string error; // the start of the reason given
    // What the summary, which reads the head and the file's size alone,
    // says: the same reason, or nothing when it sees no fault.
    bool summaryRefuses;
};

class SnapshotCorruption : public testing::TestWithParam<CorruptCase>
{
};

TEST_P(SnapshotCorruption, IsRefusedWithAReason)
{
    const std::string bytes = GetParam().spoil(writeSnapshot(awkwardSnapshot()));
    // A marked snapshot instead of an empty one: it shows that a failed read leaves the caller's
    // snapshot unchanged, with nothing half filled in.
    NoteSnapshot untouched;
    untouched.state.fileName = "left alone";
    NoteSnapshot read = untouched;
    std::string error;
    EXPECT_FALSE(readSnapshot(bytes, read, error));
    // Just the start is compared, so a reason may go on with details after the expected words.
    EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
    EXPECT_EQ(read, untouched);

    SnapshotSummary summary;
    // Without this the reason left by readSnapshot() could pass for the summary's own.
    error.clear();
    const SummaryStep step = readSnapshotSummary(bytes, bytes.size(), summary, error);
    if (GetParam().summaryRefuses) {
        EXPECT_EQ(step, SummaryStep::Refused);
        EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
    } else {
        EXPECT_EQ(step, SummaryStep::Read) << error;
    }
}

// Names for the last member of a CorruptCase, so that a row says more than true or false.
const bool kSummaryRefuses = true;
const bool kOnlyTheWholeRead = false;

// Rows marked kSummaryRefuses have a fault that shows in the head or in the file's size; the
// others have one in the body, which the summary does not look into. Section counts show the
// border: 4 instead of 3 still passes the summary and fails when the fourth section is missing,
// while 99 is more than a file of this size could hold and is refused from the head.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotCorruption,
    testing::Values(
        CorruptCase{"empty_input", [](const std::string &) { return std::string(); }, "not a Quillary snapshot",
                    kSummaryRefuses},
        CorruptCase{"a_note_file", [](const std::string &) { return "First\r\nline\r\n% ====\r\n"s; },
                    "not a Quillary snapshot", kSummaryRefuses},
        CorruptCase{"magic_only", [](const std::string &) { return "quillary-snapshot "s; },
                    "unknown snapshot version", kSummaryRefuses},
        CorruptCase{"newer_version",
                    [](const std::string &g) { return "quillary-snapshot 3" + g.substr(g.find('\n')); },
                    "unknown snapshot version", kSummaryRefuses},
        CorruptCase{"cut_after_the_first_line", [](const std::string &g) { return g.substr(0, g.find('\n') + 1); },
                    "truncated snapshot", kSummaryRefuses},
        CorruptCase{"cut_in_the_head", [](const std::string &g) { return g.substr(0, headEnd(g) - 5); },
                    "truncated snapshot", kSummaryRefuses},
        CorruptCase{"cut_in_the_middle", [](const std::string &g) { return g.substr(0, g.size() / 2); },
                    "truncated snapshot", kSummaryRefuses},
        CorruptCase{"closing_line_cut", [](const std::string &g) { return g.substr(0, g.size() - 1); },
                    "truncated snapshot", kSummaryRefuses},
        CorruptCase{"bytes_added_after_the_end", [](const std::string &g) { return g + "x"; },
                    "bytes after the snapshot's end", kSummaryRefuses},
        CorruptCase{"one_byte_of_the_head_changed",
                    [](const std::string &g) {
                        // "accepted " is 9 bytes, so this hits the digit. 1 is a valid value too,
                        // which leaves the checksum alone to notice the change.
                        std::string s = g;
                        s[s.find("accepted 0") + 9] = '1';
                        return s;
                    },
                    "checksum of the head does not match", kSummaryRefuses},
        CorruptCase{"one_byte_of_a_line_changed",
                    [](const std::string &g) {
                        // The length stays the same and the head is untouched, so the summary
                        // still reads.
                        std::string s = g;
                        s[s.find("typed")] = 'T';
                        return s;
                    },
                    "checksum does not match", kOnlyTheWholeRead},
        CorruptCase{"head_size_one_too_many",
                    [](const std::string &g) {
                        // Skips the 5 bytes of "head " to reach the number. A size that is off by
                        // one shows up as a wrong checksum, not as a truncated file.
                        const std::size_t at = g.find("head ") + 5;
                        const std::size_t end = g.find('\n', at);
                        return g.substr(0, at) + std::to_string(std::stoul(g.substr(at, end - at)) + 1) + g.substr(end);
                    },
                    "checksum of the head does not match", kSummaryRefuses},
        CorruptCase{"body_size_past_the_end",
                    [](const std::string &g) {
                        // The stated size also counts the closing line, "end " with 16 digits and
                        // a line break, 21 bytes. So body.size() + 21 would be right, and 22
                        // promises one byte more than there is.
                        const Parts p = partsOf(g);
                        return framed(p.keys, p.body, p.body.size() + 22);
                    },
                    "truncated snapshot", kSummaryRefuses},
        CorruptCase{"body_size_short_of_the_end",
                    [](const std::string &g) {
                        // One less than the right 21, so the file's last byte lies after the
                        // stated end.
                        const Parts p = partsOf(g);
                        return framed(p.keys, p.body, p.body.size() + 20);
                    },
                    "bytes after the snapshot's end", kSummaryRefuses},
        CorruptCase{"another_key_in_the_head",
                    [](const std::string &g) {
                        // The checksum fits the added key, yet it is refused: the keys have a
                        // fixed order, and "body" must follow the last of them.
                        const Parts p = partsOf(g);
                        return framed(p.keys + "more 1\n", p.body);
                    },
                    "expected \"body\"", kSummaryRefuses},
        CorruptCase{"block_longer_than_the_head",
                    [](const std::string &g) { return withBody(g, "file\n", "file\n999999\n"); },
                    "block runs past its end", kSummaryRefuses},
        CorruptCase{"block_length_not_a_number",
                    [](const std::string &g) { return withBody(g, "\n10\ntyped\rhere", "\n1x\ntyped\rhere"); },
                    "bad block length", kOnlyTheWholeRead},
        CorruptCase{"negative_block_length",
                    [](const std::string &g) { return withBody(g, "\n10\ntyped\rhere", "\n-10\ntyped\rhere"); },
                    "bad block length", kOnlyTheWholeRead},
        CorruptCase{"flag_neither_0_nor_1",
                    [](const std::string &g) { return withBody(g, "accepted 0", "accepted 2"); },
                    "bad value of \"accepted\"", kSummaryRefuses},
        CorruptCase{"selection_past_the_last_section",
                    [](const std::string &g) { return withBody(g, "selected 1", "selected 3"); },
                    "bad value of \"selected\"", kSummaryRefuses},
        CorruptCase{"loaded_below_minus_one",
                    [](const std::string &g) { return withBody(g, "loaded 0", "loaded -2"); },
                    "bad value of \"loaded\"", kSummaryRefuses},
        CorruptCase{"leading_zero", [](const std::string &g) { return withBody(g, "loaded 0", "loaded 00"); },
                    "bad value of \"loaded\"", kSummaryRefuses},
        CorruptCase{"minus_zero", [](const std::string &g) { return withBody(g, "loaded 0", "loaded -0"); },
                    "bad value of \"loaded\"", kSummaryRefuses},
        CorruptCase{"huge_section_count",
                    [](const std::string &g) { return withBody(g, "sections 3", "sections 999999999999"); },
                    "bad value of \"sections\"", kSummaryRefuses},
        CorruptCase{"more_sections_than_written",
                    [](const std::string &g) { return withBody(g, "sections 3\n", "sections 4\n"); },
                    "expected \"section\"", kOnlyTheWholeRead},
        CorruptCase{"more_sections_than_the_file_could_hold",
                    [](const std::string &g) { return withBody(g, "sections 3\n", "sections 99\n"); },
                    "bad value of \"sections\"", kSummaryRefuses},
        CorruptCase{"fewer_sections_than_written",
                    [](const std::string &g) { return withBody(g, "sections 3\n", "sections 2\n"); },
                    "expected \"editor\"", kOnlyTheWholeRead},
        CorruptCase{"missing_key", [](const std::string &g) { return withBody(g, "accepted 0\n", ""); },
                    "expected \"accepted\"", kSummaryRefuses},
        CorruptCase{"editor_without_lines",
                    [](const std::string &g) {
                        // Takes the last "editor ", so a section's text could not be mistaken for
                        // the start of the editor part.
                        const Parts p = partsOf(g);
                        return framed(p.keys, p.body.substr(0, p.body.rfind("editor ")) + "editor 0\n");
                    },
                    "editor without text", kOnlyTheWholeRead},
        CorruptCase{"garbage_after_the_editor",
                    [](const std::string &g) {
                        // The extra line lies before the closing line and is covered by size and
                        // checksum, so just the parser can notice that something follows the
                        // editor's last line.
                        const Parts p = partsOf(g);
                        return framed(p.keys, p.body + "more\n");
                    },
                    "unexpected bytes", kOnlyTheWholeRead}),
    RowName());

// A first-version snapshot, as a run before the head came left it.
const std::string kLeftByTheFirstVersion = "quillary-snapshot 1\ntaken 1781524800\nfile\n20\n/home/user/note.qlet\n"
                                           "saved 0\naccepted 0\nsections 2\nselected 1\nloaded 0\n"
                                           "section\n5\nFirst\nlines 3\n5\nalpha\n0\n\n6\n% ====\n"
                                           "section\n6\nSecond\nlines 1\n4\nbeta\n"
                                           "editor 2\n5\nalpha\n5\ntyped\nend d74aa01c5c885c74\n";

TEST(FirstVersionSnapshot, IsStillReadAndSummarisedOnlyWhole)
{
    NoteSnapshot read;
    std::string error;
    ASSERT_TRUE(readSnapshot(kLeftByTheFirstVersion, read, error)) << error;
    EXPECT_EQ(read.state.fileName, "/home/user/note.qlet");
    EXPECT_EQ(read.state.takenAt, 1781524800);
    EXPECT_EQ(read.state.selectedSection, 1);
    EXPECT_EQ(read.sections, (SectionList{TSection{"First", {"alpha", "", "% ===="}}, TSection{"Second", {"beta"}}}));
    EXPECT_EQ(read.state.editorText, (std::vector<std::string>{"alpha", "typed"}));

    SnapshotSummary summary;
    // 30 bytes are the 20 of the version line and "taken 1781". That is enough to answer NoHead,
    // which tells the caller to read the whole file for this version.
    EXPECT_EQ(readSnapshotSummary(kLeftByTheFirstVersion.substr(0, 30), kLeftByTheFirstVersion.size(), summary, error),
              SummaryStep::NoHead);
}

TEST(FirstVersionSnapshot, KeepsEveryTextAndItsChecksum)
{
    const NoteSnapshot snapshot = awkwardSnapshot();
    const std::string bytes = firstVersion(partsOf(writeSnapshot(snapshot)));
    NoteSnapshot read;
    std::string error;
    ASSERT_TRUE(readSnapshot(bytes, read, error)) << error;
    EXPECT_EQ(read, snapshot);

    std::string changed = bytes;
    changed[changed.find("typed")] = 'T';
    EXPECT_FALSE(readSnapshot(changed, read, error));
    EXPECT_EQ(error, "checksum does not match");
    // Cuts the line break and the last digit of the closing line.
    EXPECT_FALSE(readSnapshot(bytes.substr(0, bytes.size() - 2), read, error));
    EXPECT_EQ(error, "truncated snapshot");
}

TEST(SnapshotSummary, NeedsTheHeadAndNoByteAfterIt)
{
    const NoteSnapshot snapshot = awkwardSnapshot();
    const std::string good = writeSnapshot(snapshot);
    const SnapshotSummary expected{snapshot.state.takenAt, snapshot.state.fileName, snapshot.sections.size()};
    for (std::size_t size = 0; size <= good.size(); ++size) {
        SnapshotSummary summary;
        std::string error;
        // The full file size goes along with each prefix. That is what makes a short prefix
        // NeedMore; with the prefix's own size it would be a truncated snapshot, as in the
        // corruption table.
        const SummaryStep step = readSnapshotSummary(std::string_view(good).substr(0, size), good.size(), summary, error);
        // One byte short of the head's end is still too little: the line break after the checksum
        // is needed too.
        if (size < headEnd(good)) {
            ASSERT_EQ(step, SummaryStep::NeedMore) << "from " << size << " bytes: " << error;
        } else {
            ASSERT_EQ(step, SummaryStep::Read) << "from " << size << " bytes: " << error;
            ASSERT_EQ(summary, expected) << "from " << size << " bytes";
        }
    }
}

// What no snapshot can begin with is refused from its first bytes, however
// long the file is: nothing more is read of it.
struct StartCase {
    std::string name;
    std::string start;
    std::string error;
};

class SnapshotSummaryStart : public testing::TestWithParam<StartCase>
{
};

TEST_P(SnapshotSummaryStart, IsRefusedWithoutAskingForMore)
{
    SnapshotSummary summary;
    std::string error;
    // The stated size of 1 GiB leaves plenty to read, so a reader that merely waited for more
    // would answer NeedMore here.
    EXPECT_EQ(readSnapshotSummary(GetParam().start, std::uint64_t(1) << 30, summary, error), SummaryStep::Refused);
    EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
}

// A line without an end must not make the caller read on for ever, so 40 digits with no line break
// are refused. One wrong letter in the magic word is enough, even before its line is complete. The
// head size 9999999999 is refused because it exceeds the 1073741824 bytes of the file.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotSummaryStart,
    testing::Values(StartCase{"another_file", "First\r\nline", "not a Quillary snapshot"},
                    StartCase{"magic_word_misspelt", "quillary-snapsho7", "not a Quillary snapshot"},
                    StartCase{"endless_version_line", "quillary-snapshot 2" + std::string(40, '0'),
                              "unknown snapshot version"},
                    StartCase{"endless_head_line", "quillary-snapshot 2\nhead " + std::string(40, '1'),
                              "unfinished line"},
                    StartCase{"no_head_line", "quillary-snapshot 2\ntaken 1\n", "expected \"head\""},
                    StartCase{"head_longer_than_the_file", "quillary-snapshot 2\nhead 9999999999\n",
                              "bad value of \"head\""}),
    RowName());

} // namespace
} // namespace quillary
