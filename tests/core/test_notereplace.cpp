// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing text in a note: every match a search finds, and only those,
// replaced in a line's bytes (checked against a plain find-and-replace loop);
// Replace All over the sections, leaving names and the editor's section to
// others; one step to undo.
#include "../support/filebytes.h"
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"
#include "document/notedocument.h"
#include "document/notefile.h"
#include "document/notereplace.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// In the braces the first value is for matching case and the second for whole words.
const SearchOptions anyCase{};
const SearchOptions matchCase{true, false};
const SearchOptions wholeWords{false, true};

// Replaces `needle` in `text` as a search sees it, for a needle of ASCII
// bytes: every such byte begins a character of its own, so a match is a
// byte comparison, without case when case does not matter.
std::string referenceReplace(const std::string &text, const std::string &needle, SearchOptions options,
                             const std::string &replacement, std::size_t &count)
{
    // Folding changes bytes in place and keeps the length, so a position found in the folded text
    // is valid in the original. The cast to unsigned char is needed because tolower is undefined
    // for negative values.
    const auto fold = [&](std::string s) {
        if (!options.matchCase)
            for (char &c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Bytes from 0x80 up count as letters, so a word ending in an accented character borders on no
    // match.
    const auto isWord = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
    const std::string haystack = fold(text);
    const std::string wanted = fold(needle);
    std::string out;
    count = 0;
    std::size_t copied = 0;
    // An empty needle has to stop the loop here: it would be found at every position, and at would
    // never move on.
    for (std::size_t at = haystack.find(wanted); !needle.empty() && at != std::string::npos;
         at = haystack.find(wanted, at)) {
        const std::size_t end = at + wanted.size();
        if (options.wholeWords
            && ((at > 0 && isWord(static_cast<unsigned char>(text[at - 1])))
                || (end < text.size() && isWord(static_cast<unsigned char>(text[end]))))) {
            // Goes on one byte later, not after the refused match, because a good one may overlap
            // it. With "a a" in "xa a a" the match at 1 is refused for the x before it, and the
            // one at 3 counts.
            ++at;
            continue;
        }
        // Copies from the original text, not the folded one, so the case of everything between
        // matches stays. Moving at past the match keeps the replacement from being searched and
        // matches from overlapping: "aaa" with "aa" to "b" gives "ba".
        out += text.substr(copied, at - copied) + replacement;
        copied = at = end;
        ++count;
    }
    // Adds what follows the last match, which is the whole text if there was none.
    return out + text.substr(copied);
}

struct ReplaceCase {
    const char *name;
    std::string text;
    std::string needle;
    SearchOptions options;
    std::string replacement;
    std::string expected;
    // Number of matches replaced. In a row with 0, expected repeats the text.
    std::size_t count;
};

class ReplaceInText : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceInText, ReplacesEachMatchOnceAndNothingElse)
{
    const ReplaceCase &c = GetParam();
    // A marker to show that replaceMatches leaves out alone when nothing matches. A caller must
    // look at the count first and keep its own text when it is 0.
    std::string out = "untouched";
    const std::size_t count = replaceMatches(c.text, TextSearcher(c.needle, c.options), c.replacement, out);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(count == 0 ? c.text : out, c.expected);
    if (count == 0) {
        EXPECT_EQ(out, "untouched");
    }
}

// Some literals are split, as in "\xFF" "cat", because a hex escape would otherwise take the c and
// a as further digits. A match can have another length than the needle: the Kelvin sign has three
// bytes and is found by "K".
INSTANTIATE_TEST_SUITE_P(Table, ReplaceInText, testing::Values(
    ReplaceCase{"match_case_replaces_that_case_only", "Cat cat CAT", "cat", matchCase, "dog", "Cat dog CAT", 1},
    ReplaceCase{"any_case_folds_ascii", "Cat cat CAT", "cat", anyCase, "dog", "dog dog dog", 3},
    ReplaceCase{"any_case_folds_past_ascii", "\xC3\x84rger \xC3\xA4rger", "\xC3\x84RGER", anyCase, "x", "x x", 2},
    ReplaceCase{"kelvin_sign_is_a_k_of_three_bytes", "\xE2\x84\xAA and k", "K", anyCase, "m", "m and m", 2},
    ReplaceCase{"whole_words_skip_parts_of_words", "cat concat cat_ cat.", "cat", wholeWords, "dog",
                "dog concat cat_ dog.", 2},
    ReplaceCase{"whole_words_count_bytes_past_ascii_as_letters", "\xC3\xA9" "cat cat", "cat", wholeWords, "dog",
                "\xC3\xA9" "cat dog", 1},
    ReplaceCase{"invalid_utf8_around_a_match_stays", "\xFF" "cat\xFE", "cat", anyCase, "dog", "\xFF" "dog\xFE", 1},
    ReplaceCase{"an_invalid_byte_matches_itself", "a\xFF" "b\xFF", "\xFF", anyCase, "-", "a-b-", 2},
    ReplaceCase{"a_byte_inside_a_character_is_no_match", "\xC3\xA9", "\xA9", matchCase, "-", "\xC3\xA9", 0},
    ReplaceCase{"cr_and_lf_inside_a_line_stay", "one\r\ntwo\rcat\n", "cat", anyCase, "dog", "one\r\ntwo\rdog\n", 1},
    ReplaceCase{"no_match_leaves_the_text", "one two", "cat", anyCase, "dog", "one two", 0},
    ReplaceCase{"empty_needle_matches_nothing", "one", "", anyCase, "dog", "one", 0},
    ReplaceCase{"empty_text", "", "cat", anyCase, "dog", "", 0},
    ReplaceCase{"empty_replacement_deletes", "a cat b cat", "cat", anyCase, "", "a  b ", 2},
    ReplaceCase{"replacement_holding_the_needle_is_not_searched_again", "cat cat", "cat", anyCase, "cats",
                "cats cats", 2},
    ReplaceCase{"matches_side_by_side", "catcat", "cat", anyCase, "x", "xx", 2},
    ReplaceCase{"overlapping_matches_take_the_first", "aaa", "aa", anyCase, "b", "ba", 1},
    ReplaceCase{"whole_text_is_the_match", "cat", "cat", wholeWords, "dog", "dog", 1}
), RowName());

// Random lines of letters, separators, CR, LF and bytes past ASCII, valid or
// not, against the reference loop for each kind of needle and option.
TEST(ReplaceInText, AgreesWithAPlainLoopOverRandomLines)
{
    // "\xC3" and "\xA9" are also listed alone, so a text may hold half a character or get a whole
    // one by chance when the two meet.
    const std::vector<std::string> pieces = {"a", "A", "b", "ab", "AB", " ", "_", "\r", "\n", "\r\n", "\xFF",
                                             "\xC3\xA9", "\xC3", "\xA9", "1", "."};
    // Keep these to ASCII; the reference loop compares bytes and is right only for such needles.
    const std::vector<std::string> needles = {"a", "ab", "Ab", "a b", "b\r", "aa", "_a", "1"};
    const std::vector<std::string> replacements = {"", "x", "ab", "AAB"};
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (std::size_t n = random() % 24; n > 0; --n)
            text += pieces[random() % pieces.size()];
        const std::string &needle = needles[random() % needles.size()];
        const std::string &replacement = replacements[random() % replacements.size()];
        // All four combinations of the two options run on the same text, needle and replacement.
        for (const SearchOptions options : {anyCase, matchCase, wholeWords, SearchOptions{true, true}}) {
            std::size_t expectedCount = 0;
            const std::string expected = referenceReplace(text, needle, options, replacement, expectedCount);
            std::string out;
            const std::size_t count = replaceMatches(text, TextSearcher(needle, options), replacement, out);
            ASSERT_EQ(count, expectedCount) << testing::PrintToString(text) << " " << needle;
            ASSERT_EQ(count == 0 ? text : out, expected) << testing::PrintToString(text) << " " << needle;
        }
    }
}

TEST(ReplaceInSections, ReplacesLinesButNotNamesNorTheSkippedSection)
{
    SectionList sections = {{"cat names", {"a cat", "none", "cat cat"}},
                            {"editor's", {"cat"}},
                            {"C", {}},
                            {"D", {"CAT"}}};
    // The 1 is the index of the section to skip. It holds a match, so a replacement there would
    // show up in the comparison below.
    const NoteReplaceResult result = replaceInSections(sections, 1, TextSearcher("cat", anyCase), "dog");
    EXPECT_EQ(sections, (SectionList{{"cat names", {"a dog", "none", "dog dog"}},
                                     {"editor's", {"cat"}},
                                     {"C", {}},
                                     {"D", {"dog"}}}));
    EXPECT_EQ(result.count, 4u);
    // The skipped section keeps its entry with 0, so the indexes here match those of the sections.
    EXPECT_EQ(result.countPerSection, (std::vector<std::size_t>{3, 0, 0, 1}));
    // One entry per changed line, not per match: "cat cat" counts twice but is stored once, so 4
    // matches give 3 entries. ASSERT stops the test before the indexing below could run past the
    // end.
    ASSERT_EQ(result.previous.size(), 3u);
    EXPECT_EQ(result.previous[0].section, 0);
    EXPECT_EQ(result.previous[0].line, 0u);
    EXPECT_EQ(result.previous[0].text, "a cat");
    EXPECT_EQ(result.previous[2].section, 3);
    // The stored text is the line before the change, in its own case, not the needle's.
    EXPECT_EQ(result.previous[2].text, "CAT");
}

struct SummaryCase {
    const char *name;
    std::size_t count;
    std::size_t sections;
    // True when matches were also replaced in an editor that belongs to no section; such an editor
    // is not part of the sections number.
    bool inEditorOfNoSection;
    const char *expected;
};

class ReplaceSummary : public testing::TestWithParam<SummaryCase> {};

TEST_P(ReplaceSummary, SaysHowManyAndWhere)
{
    const SummaryCase &c = GetParam();
    EXPECT_EQ(replaceSummary(c.count, c.sections, c.inEditorOfNoSection), c.expected);
}

// Only the number 1 takes the singular, so 0 gives "0 sections". With no section and the flag set,
// the part about sections is left out; with both, the editor is added after "and".
INSTANTIATE_TEST_SUITE_P(Table, ReplaceSummary, testing::Values(
    SummaryCase{"sections", 5, 2, false, "5 replaced in 2 sections"},
    SummaryCase{"one_section", 1, 1, false, "1 replaced in 1 section"},
    SummaryCase{"nothing", 0, 0, false, "0 replaced in 0 sections"},
    SummaryCase{"only_the_editor_of_no_section", 3, 0, true, "3 replaced in the editor"},
    SummaryCase{"a_section_and_the_editor_of_none", 4, 1, true, "4 replaced in 1 section and the editor"}
), RowName());

// Replace All through the note: a note opened from a file, with section A
// loaded; its text is the editor's, so only B and C change here.
class ReplaceAllInNote : public testing::Test
{
protected:
    // The file must be written before it is opened, and opening it gives the tests a saved
    // document to start from.
    void SetUp() override
    {
        view.attach(document);
        path = m_temp.path().string() + "/note.qlet";
        writeBytes(path, writeNote(original));
        document.openDocument(path);
    }

    const SectionList original = {{"A cat", {"cat in A"}}, {"B", {"one cat", "two"}}, {"C", {"cat", "CAT"}}};
    TempFolder m_temp;
    RecordingView view;
    ScriptedPrompts prompts;
    // Must be declared after view and prompts, because members are built in order of declaration
    // and this one is built from those two. The lambda gives a constant stamp in place of a
    // changing one.
    NoteDocument document{view, prompts, [] { return std::string("stamp"); }};
    std::string path;
};

TEST_F(ReplaceAllInNote, IsOneStepToUndoAndRedo)
{
    // The name "A cat" and the line "cat in A" both hold the needle and still have to stay as they
    // are.
    const SectionList replaced = {{"A cat", {"cat in A"}}, {"B", {"one dog", "two"}}, {"C", {"dog", "dog"}}};
    const NoteReplaceResult result = document.replaceAll(TextSearcher("cat", anyCase), "dog");
    EXPECT_EQ(result.count, 3u);
    EXPECT_EQ(result.countPerSection, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(document.sections(), replaced);
    EXPECT_FALSE(document.isSaved());
    EXPECT_TRUE(document.isAccepted());
    // The editor still shows section A; replacing in the others must not load a different one.
    EXPECT_EQ(view.loaded(), 0);

    // A single undo has to bring back all three matches in both sections. The note then equals the
    // file again and counts as saved.
    document.undo();
    EXPECT_EQ(document.sections(), original);
    EXPECT_TRUE(document.isSaved());
    document.redo();
    EXPECT_EQ(document.sections(), replaced);
    EXPECT_FALSE(document.isSaved());

    // Saving after the redo shows that the replaced text, not just the state in memory, reaches
    // the file.
    ASSERT_TRUE(document.saveDocument(path));
    EXPECT_EQ(readBytes(path), writeNote(replaced));
}

TEST_F(ReplaceAllInNote, WithoutMatchesChangesNothing)
{
    const NoteReplaceResult result = document.replaceAll(TextSearcher("bird", anyCase), "dog");
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(document.sections(), original);
    EXPECT_TRUE(document.isSaved());
    // A search without matches must leave no step behind, so this undo has nothing to take back
    // and the note stays the same.
    document.undo();
    EXPECT_EQ(document.sections(), original);
}

} // namespace
} // namespace quillary
