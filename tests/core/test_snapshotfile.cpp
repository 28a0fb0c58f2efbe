#include "document/snapshotfile.h"

#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillary {
namespace {

using namespace std::string_literals;

NoteSnapshot awkwardSnapshot()
{
    NoteSnapshot snapshot;
    snapshot.state.takenAt = 1781524800;
    snapshot.state.fileName = "/tmp/a folder/\xFF note\r\n.qlet";
    snapshot.state.isAccepted = false;
    snapshot.state.selectedSection = 1;
    snapshot.state.loadedSection = 0;
    snapshot.sections = {TSection{"First\r", {"a\nb", "", "\0x\0"s, "% ===="}}, TSection{"", {}},
                         TSection{"12\n", {"end 0000000000000000", "\n\n"}}};
    snapshot.state.editorText = {"typed\rhere", "", "\xC3(\x00"s};
    return snapshot;
}

struct RoundTripCase {
    std::string name;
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
                          s.sections.clear();
                          s.state.selectedSection = -1;
                          s.state.loadedSection = -1;
                      }},
        RoundTripCase{"last_section_selected_and_loaded",
                      [](NoteSnapshot &s) {
                          s.state.selectedSection = 2;
                          s.state.loadedSection = 2;
                      }},
        RoundTripCase{"new_note_without_file", [](NoteSnapshot &s) { s.state.fileName.clear(); }},
        RoundTripCase{"editor_ending_in_a_line_break", [](NoteSnapshot &s) { s.state.editorText = {"one", ""}; }},
        RoundTripCase{"empty_editor", [](NoteSnapshot &s) { s.state.editorText = {""}; }},
        RoundTripCase{"time_before_the_epoch", [](NoteSnapshot &s) { s.state.takenAt = -5; }},
        RoundTripCase{"every_byte_value", [](NoteSnapshot &s) {
                          std::string all;
                          for (int b = 0; b < 256; ++b)
                              all.push_back(char(b));
                          s.sections[0].Name = all;
                          s.sections[0].Lines = {all, all + all};
                          s.state.editorText = {all};
                      }}),
    RowName());

TEST(SnapshotFile, EmptyEditorIsWrittenAsOneEmptyLine)
{
    NoteSnapshot snapshot = awkwardSnapshot();
    snapshot.state.editorText.clear();
    NoteSnapshot read;
    std::string error;
    ASSERT_TRUE(readSnapshot(writeSnapshot(snapshot), read, error)) << error;
    EXPECT_EQ(read.state.editorText, std::vector<std::string>{""});
}

// Rewrites a good snapshot's bytes into something the reader must refuse.
struct CorruptCase {
    std::string name;
    std::function<std::string(const std::string &good)> spoil;
    std::string error; // the start of the reason given
};

// Replaces the first `from` after the header with `to` and fixes the checksum,
// so that only the structure is wrong.
std::string withBody(const std::string &good, const std::string &from, const std::string &to);

class SnapshotCorruption : public testing::TestWithParam<CorruptCase>
{
};

TEST_P(SnapshotCorruption, IsRefusedWithAReason)
{
    const std::string good = writeSnapshot(awkwardSnapshot());
    NoteSnapshot untouched;
    untouched.state.fileName = "left alone";
    NoteSnapshot read = untouched;
    std::string error;
    EXPECT_FALSE(readSnapshot(GetParam().spoil(good), read, error));
    EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
    EXPECT_EQ(read, untouched);
}

// `content` closed with its own checksum line, so that a changed structure
// is not caught by the checksum first.
std::string resealed(const std::string &content)
{
    return content + "end " + snapshotChecksum(content) + "\n";
}

std::string withBody(const std::string &good, const std::string &from, const std::string &to)
{
    std::string content = good.substr(0, good.size() - 21);
    const std::size_t at = content.find(from, content.find('\n'));
    EXPECT_NE(at, std::string::npos) << from;
    content.replace(at, from.size(), to);
    return resealed(content);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotCorruption,
    testing::Values(
        CorruptCase{"empty_input", [](const std::string &) { return std::string(); }, "not a Quillary snapshot"},
        CorruptCase{"a_note_file", [](const std::string &) { return "First\r\nline\r\n% ====\r\n"s; },
                    "not a Quillary snapshot"},
        CorruptCase{"magic_only", [](const std::string &) { return "quillary-snapshot "s; },
                    "unknown snapshot version"},
        CorruptCase{"newer_version",
                    [](const std::string &g) { return "quillary-snapshot 3" + g.substr(g.find('\n')); },
                    "unknown snapshot version"},
        CorruptCase{"cut_after_the_header", [](const std::string &g) { return g.substr(0, g.find('\n') + 1); },
                    "truncated snapshot"},
        CorruptCase{"cut_in_the_middle", [](const std::string &g) { return g.substr(0, g.size() / 2); },
                    "truncated snapshot"},
        CorruptCase{"closing_line_cut", [](const std::string &g) { return g.substr(0, g.size() - 1); },
                    "truncated snapshot"},
        CorruptCase{"one_byte_of_a_line_changed",
                    [](const std::string &g) {
                        std::string s = g;
                        s[s.find("typed")] = 'T';
                        return s;
                    },
                    "checksum does not match"},
        CorruptCase{"bytes_added_after_the_end", [](const std::string &g) { return g + "x"; },
                    "truncated snapshot"},
        CorruptCase{"block_longer_than_the_file",
                    [](const std::string &g) { return withBody(g, "file\n", "file\n999999\n"); },
                    "block runs past its end"},
        CorruptCase{"block_length_not_a_number",
                    [](const std::string &g) { return withBody(g, "\n10\ntyped\rhere", "\n1x\ntyped\rhere"); },
                    "bad block length"},
        CorruptCase{"negative_block_length",
                    [](const std::string &g) { return withBody(g, "\n10\ntyped\rhere", "\n-10\ntyped\rhere"); },
                    "bad block length"},
        CorruptCase{"flag_neither_0_nor_1",
                    [](const std::string &g) { return withBody(g, "accepted 0", "accepted 2"); },
                    "bad value of \"accepted\""},
        CorruptCase{"selection_past_the_last_section",
                    [](const std::string &g) { return withBody(g, "selected 1", "selected 3"); },
                    "bad value of \"selected\""},
        CorruptCase{"loaded_below_minus_one",
                    [](const std::string &g) { return withBody(g, "loaded 0", "loaded -2"); },
                    "bad value of \"loaded\""},
        CorruptCase{"leading_zero", [](const std::string &g) { return withBody(g, "loaded 0", "loaded 00"); },
                    "bad value of \"loaded\""},
        CorruptCase{"minus_zero", [](const std::string &g) { return withBody(g, "loaded 0", "loaded -0"); },
                    "bad value of \"loaded\""},
        CorruptCase{"huge_section_count",
                    [](const std::string &g) { return withBody(g, "sections 3", "sections 999999999999"); },
                    "bad value of \"sections\""},
        CorruptCase{"more_sections_than_written",
                    [](const std::string &g) { return withBody(g, "sections 3\nselected", "sections 4\nselected"); },
                    "expected \"section\""},
        CorruptCase{"fewer_sections_than_written",
                    [](const std::string &g) { return withBody(g, "sections 3\nselected", "sections 2\nselected"); },
                    "expected \"editor\""},
        CorruptCase{"missing_key", [](const std::string &g) { return withBody(g, "accepted 0\n", ""); },
                    "expected \"accepted\""},
        CorruptCase{"editor_without_lines",
                    [](const std::string &g) {
                        std::string content = g.substr(0, g.size() - 21);
                        return resealed(content.substr(0, content.rfind("editor ")) + "editor 0\n");
                    },
                    "editor without text"},
        CorruptCase{"garbage_after_the_editor",
                    [](const std::string &g) { return resealed(g.substr(0, g.size() - 21) + "more\n"); },
                    "unexpected bytes"}),
    RowName());

} // namespace
} // namespace quillary
