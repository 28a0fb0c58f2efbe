// SPDX-License-Identifier: GPL-3.0-or-later
// Finding text in a note: where the matches of a needle are, with and
// without case and whole words, over names, lines and the editor's text, and
// how moving from match to match goes round the note.
#include "../support/tablerows.h"
#include "document/casefold.h"
#include "document/notesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;

// "s1 line 0 at 4", "s0 name at 2", "s1 paragraph 0 at 1", "editor paragraph 2 at 0", and
// "s0 line 0 at 3 length 5" for a match whose length differs from the needle's.
std::string describe(const SearchHit &hit, std::size_t needleLength)
{
    // A negative section marks text that belongs to no section, so a hit there reads "editor ...".
    // An editor hit with a section number keeps the "s" prefix, as in "s0 paragraph 0 at 4".
    std::string where = hit.place.section < 0 ? "editor" : "s" + std::to_string(hit.place.section);
    switch (hit.source) {
    case HitSource::Name:
        where += " name";
        break;
    case HitSource::Line:
        where += " line " + std::to_string(hit.place.line);
        break;
    case HitSource::Editor:
        where += " paragraph " + std::to_string(hit.place.line);
        // For an editor hit the line field holds the paragraph's index, counted from 0, so the
        // same field serves both kinds of text.
        break;
    }
    where += " at " + std::to_string(hit.place.offset);
    // Lengths and offsets count bytes, not letters. The needle "stra\xC3\x9F" "e" takes 4 + 2 + 1
    // = 7 bytes, while its match with the capital sharp s takes 4 + 3 + 1 = 8, so that hit ends in
    // "length 8". Equal lengths are left out to keep the ordinary rows short.
    return hit.length == needleLength ? where : where + " length " + std::to_string(hit.length);
}

// The order of the hits is kept, so comparing the result with a row's expected lines checks the
// order of the matches as well as their places.
Lines describeAll(const std::vector<SearchHit> &hits, std::size_t needleLength)
{
    Lines out;
    for (const SearchHit &hit : hits)
        out.push_back(describe(hit, needleLength));
    return out;
}

// One row of the search table: what is searched, how, and the hits expected, in the wording of
// describe.
struct FindCase {
    const char *name;
    SectionList sections;
    std::string needle;
    SearchOptions options;
    // An empty list means that no hit at all may be found.
    Lines expected;
    // This comes last and has a default, so that rows about names and lines alone can leave it
    // out.
    EditorText editor{};
};

// The first option is matching case, the second whole words. With neither set, letters are
// compared by their case folding.
const SearchOptions anyCase{};
const SearchOptions matchCase{true, false};
// Case is still ignored here, which is why the whole word "k" also finds the kelvin sign in the
// table below.
const SearchOptions wholeWords{false, true};

class FindInNote : public testing::TestWithParam<FindCase> {};

// Each row builds its own searcher and runs it over the sections and the editor's text in one
// call, so a row covers both the matching within a text and the order in which the texts are
// visited.
TEST_P(FindInNote, FindsEveryMatchInNoteOrder)
{
    const FindCase &c = GetParam();
    const TextSearcher searcher(c.needle, c.options);
    const NoteSearchResult result = searchNote(c.sections, c.editor, searcher);
    // The needle's size in bytes is passed on so that describe can tell which matches differ from
    // it in length.
    EXPECT_EQ(describeAll(result.hits, c.needle.size()), c.expected);
}

// Matches do not overlap: "aa" in "aaaa" is found at 0 and 2, not at 1. Whole words need a
// non-word byte or the text's edge on both sides, and digits, underscores and bytes past ASCII
// count as word bytes. In "cat concat cats cat_ cat1 (cat) cat" that leaves 0, 27 and 32. Invalid
// bytes match only themselves, and a match neither starts nor ends inside a valid letter. Editor
// text replaces the lines of its section but not the name, and section -1 comes after all
// sections.
INSTANTIATE_TEST_SUITE_P(Table, FindInNote, testing::Values(
    FindCase{"match_in_a_name", {{"Shopping list", {"milk"}}}, "list", anyCase, {"s0 name at 9"}},
    FindCase{"match_in_a_line", {{"A", {"one", "two three"}}}, "three", anyCase, {"s0 line 1 at 4"}},
    FindCase{"no_match", {{"A", {"one", "two"}}, {"B", {}}}, "four", anyCase, {}},
    FindCase{"empty_needle_matches_nothing", {{"A", {"one"}}}, "", anyCase, {}},
    FindCase{"names_before_lines_sections_in_order", {{"word", {"a word"}}, {"B", {"word"}}}, "word", anyCase,
             {"s0 name at 0", "s0 line 0 at 2", "s1 line 0 at 0"}},
    FindCase{"case_ignored_unless_asked", {{"A", {"milk MILK Milk"}}}, "mIlK", anyCase,
             {"s0 line 0 at 0", "s0 line 0 at 5", "s0 line 0 at 10"}},
    FindCase{"match_case_finds_only_that_case", {{"A", {"milk MILK Milk"}}}, "Milk", matchCase,
             {"s0 line 0 at 10"}},
    FindCase{"needle_at_line_start_and_end", {{"A", {"abc xyz abc"}}}, "abc", anyCase,
             {"s0 line 0 at 0", "s0 line 0 at 8"}},
    FindCase{"needle_is_the_whole_line", {{"A", {"abc"}}}, "abc", matchCase, {"s0 line 0 at 0"}},
    FindCase{"needle_longer_than_the_line", {{"A", {"ab"}}}, "abc", anyCase, {}},
    FindCase{"overlapping_occurrences_count_from_the_left", {{"A", {"aaaa", "aaa"}}}, "aa", anyCase,
             {"s0 line 0 at 0", "s0 line 0 at 2", "s0 line 1 at 0"}},
    FindCase{"long_line_matches_in_every_block_and_at_its_end",
             {{"A", {"word" + std::string(13, '.') + "WORD" + std::string(20, '.') + "w0rd word"}}}, "word", anyCase,
             {"s0 line 0 at 0", "s0 line 0 at 17", "s0 line 0 at 46"}},
    FindCase{"long_line_with_case", {{"A", {std::string(30, '.') + "Word word" + std::string(30, '.')}}}, "word",
             matchCase, {"s0 line 0 at 35"}},
    FindCase{"long_line_with_letters_of_three_cases",
             {{"A", {std::string(20, '-') + "\xCE\xA3 \xCF\x82 \xCF\x83" + std::string(20, '-')}}}, "\xCF\x83",
             anyCase, {"s0 line 0 at 20", "s0 line 0 at 23", "s0 line 0 at 26"}},
    FindCase{"long_line_with_invalid_bytes",
             {{"A", {std::string(20, 'x') + "\xC3" "a\xC3\xA9" + std::string(20, 'x')}}}, "\xC3", anyCase,
             {"s0 line 0 at 20"}},
    FindCase{"matches_never_span_lines", {{"A", {"ab", "cd"}}}, "bc", anyCase, {}},
    FindCase{"whole_words_skip_parts_of_words", {{"A", {"cat concat cats cat_ cat1 (cat) cat"}}}, "cat",
             wholeWords, {"s0 line 0 at 0", "s0 line 0 at 27", "s0 line 0 at 32"}},
    FindCase{"whole_words_count_bytes_past_ascii_as_letters", {{"A", {"\xC3\xA9" "cat cat\xC3\xA9 cat"}}}, "cat",
             wholeWords, {"s0 line 0 at 12"}},
    FindCase{"whole_words_after_a_word_miss_goes_on", {{"A", {"catcat cat"}}}, "cat", wholeWords,
             {"s0 line 0 at 7"}},
    FindCase{"latin1_letters_fold", {{"A", {"\xC3\x89" "COLE \xC3\xA9" "cole"}}}, "\xC3\xA9" "cole", anyCase,
             {"s0 line 0 at 0", "s0 line 0 at 7"}},
    FindCase{"latin_extended_a_letters_fold", {{"A", {"\xC5\x81\xC3\x93" "D\xC5\xB9"}}},
             "\xC5\x82\xC3\xB3" "d\xC5\xBA", anyCase, {"s0 line 0 at 0"}},
    FindCase{"greek_letters_fold_final_sigma_too", {{"A", {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x82"}}},
             "\xCF\x83", anyCase, {"s0 line 0 at 0", "s0 line 1 at 0"}},
    FindCase{"cyrillic_letters_fold", {{"A", {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\xBC\xD0\xB8\xD1\x80"}}},
             "\xD0\xBF\xD1\x80\xD0\xB8", anyCase, {"s0 line 0 at 0"}},
    FindCase{"micro_sign_folds_to_greek_mu", {{"A", {"5 \xC2\xB5m"}}}, "\xCE\xBC", anyCase, {"s0 line 0 at 2"}},
    FindCase{"multibyte_case_kept_when_matching_case", {{"A", {"\xC3\x89" "cole \xC3\xA9" "cole"}}},
             "\xC3\xA9" "cole", matchCase, {"s0 line 0 at 7"}},
    FindCase{"three_byte_letters_fold", {{"A", {"\xE1\xB8\x80 \xE1\xB8\x81"}}}, "\xE1\xB8\x81",
             anyCase, {"s0 line 0 at 0", "s0 line 0 at 4"}},
    // U+1E9E LATIN CAPITAL LETTER SHARP S, three bytes, folds to the two of U+00DF.
    FindCase{"capital_sharp_s_is_a_longer_sharp_s", {{"A", {"STRA\xE1\xBA\x9E" "E stra\xC3\x9F" "e"}}},
             "stra\xC3\x9F" "e", anyCase, {"s0 line 0 at 0 length 8", "s0 line 0 at 9"}},
    FindCase{"sharp_s_is_a_shorter_capital_sharp_s", {{"A", {"stra\xC3\x9F" "e"}}}, "STRA\xE1\xBA\x9E" "E",
             anyCase, {"s0 line 0 at 0 length 7"}},
    // U+212A KELVIN SIGN folds to "k".
    FindCase{"kelvin_sign_is_k", {{"A", {"5 \xE2\x84\xAA 5 k"}}}, "5 k", anyCase,
             {"s0 line 0 at 0 length 5", "s0 line 0 at 6"}},
    FindCase{"kelvin_sign_needle_finds_k", {{"A", {"5 K 5 \xE2\x84\xAA"}}}, "5 \xE2\x84\xAA", anyCase,
             {"s0 line 0 at 0 length 3", "s0 line 0 at 4"}},
    FindCase{"long_s_is_s", {{"A", {"\xC5\xBF s S"}}}, "s", anyCase,
             {"s0 line 0 at 0 length 2", "s0 line 0 at 3", "s0 line 0 at 5"}},
    // U+023A, two bytes, folds to the three of U+2C65.
    FindCase{"match_shorter_than_the_needle", {{"A", {"x\xC8\xBAx"}}}, "\xE2\xB1\xA5", anyCase,
             {"s0 line 0 at 1 length 2"}},
    FindCase{"next_match_begins_after_the_longer_one", {{"A", {"\xE1\xBA\x9E\xE1\xBA\x9E"}}}, "\xC3\x9F", anyCase,
             {"s0 line 0 at 0 length 3", "s0 line 0 at 3 length 3"}},
    FindCase{"greek_with_three_byte_capitals_and_final_sigma",
             {{"A", {"\xE1\xBD\x88\xCE\x94\xCE\xA5\xCE\xA3\xCE\xA3\xCE\x95\xCE\x8E\xCE\xA3"}}},
             "\xE1\xBD\x80\xCE\xB4\xCF\x85\xCF\x83\xCF\x83\xCE\xB5\xCF\x8D\xCF\x82", anyCase,
             {"s0 line 0 at 0"}},
    // Cherokee's small letters fold to its capitals.
    FindCase{"cherokee_small_letter_finds_its_capital", {{"A", {"\xE1\x8E\xA0 \xEA\xAD\xB0 \xE1\x8F\xB8"}}},
             "\xEA\xAD\xB0", anyCase, {"s0 line 0 at 0", "s0 line 0 at 4"}},
    FindCase{"cherokee_capital_finds_its_small_letter", {{"A", {"\xE1\x8F\xB0 \xE1\x8F\xB8"}}}, "\xE1\x8F\xB0",
             anyCase, {"s0 line 0 at 0", "s0 line 0 at 4"}},
    FindCase{"deseret_letters_of_four_bytes_fold", {{"A", {"\xF0\x90\x90\x80\xF0\x90\x90\xA8"}}},
             "\xF0\x90\x90\xA8", anyCase, {"s0 line 0 at 0", "s0 line 0 at 4"}},
    FindCase{"fold_between_invalid_bytes", {{"A", {"\xE2\xE2\x84\xAA\xFF \xE2\x84k"}}}, "k\xFF", anyCase,
             {"s0 line 0 at 1 length 4"}},
    FindCase{"invalid_byte_then_a_fold", {{"A", {"\xFF\xE2\x84\xAA \xFFK"}}}, "\xFFk", anyCase,
             {"s0 line 0 at 0 length 4", "s0 line 0 at 5"}},
    FindCase{"long_line_with_letters_of_other_lengths",
             {{"A", {std::string(20, '.') + "\xC5\xBF" "e" + std::string(20, '.') + "SE" + std::string(20, '.') + "s\xE2\x84\xAA"}}},
             "se", anyCase, {"s0 line 0 at 20 length 3", "s0 line 0 at 43"}},
    FindCase{"long_line_ending_in_a_longer_match", {{"A", {std::string(30, '.') + "SK" + std::string(30, '.') + "\xC5\xBF\xE2\x84\xAA"}}},
             "sk", anyCase, {"s0 line 0 at 30", "s0 line 0 at 62 length 5"}},
    FindCase{"whole_words_with_kelvin_sign", {{"A", {"\xE2\x84\xAA K\xE2\x84\xAA xk k"}}}, "k", wholeWords,
             {"s0 line 0 at 0 length 3", "s0 line 0 at 12"}},
    FindCase{"whole_words_with_capital_sharp_s", {{"A", {"STRA\xE1\xBA\x9E" "EN STRA\xE1\xBA\x9E" "E"}}},
             "stra\xC3\x9F" "e", wholeWords, {"s0 line 0 at 10 length 8"}},
    FindCase{"invalid_byte_matches_only_itself", {{"A", {"a\xC3" "b \xC3\xA9"}}}, "\xC3", anyCase,
             {"s0 line 0 at 1"}},
    FindCase{"invalid_byte_matches_only_itself_with_case", {{"A", {"a\xC3" "b \xC3\xA9"}}}, "\xC3", matchCase,
             {"s0 line 0 at 1"}},
    FindCase{"continuation_byte_never_matches_inside_a_letter", {{"A", {"\xC3\xA9 \xA9"}}}, "\xA9", matchCase,
             {"s0 line 0 at 3"}},
    FindCase{"letter_never_matches_across_an_invalid_byte", {{"A", {"\xE2\x82" "x"}}}, "\xE2", anyCase,
             {"s0 line 0 at 0"}},
    FindCase{"match_may_not_end_inside_a_letter", {{"A", {"a\xC3\xA9"}}}, "a\xC3", matchCase, {}},
    FindCase{"editor_stands_in_for_its_section", {{"A", {"old word"}}, {"B", {"word"}}}, "word", anyCase,
             {"s0 paragraph 0 at 4", "s1 line 0 at 0"}, EditorText{0, {"new word"}}},
    FindCase{"section_name_still_searched_beside_its_editor_text", {{"word", {"word"}}}, "word", anyCase,
             {"s0 name at 0"}, EditorText{0, {"other"}}},
    FindCase{"editor_of_no_section_comes_last", {{"A", {"word"}}}, "word", anyCase,
             {"s0 line 0 at 0", "editor paragraph 1 at 1"}, EditorText{-1, {"", " word"}}}),
    quillary::RowName());

// This plain test can share its name with the parameterised suite, because googletest registers
// that one with the prefix "Table/".
TEST(FindInNote, CountsMatchesPerSection)
{
    // Section 0 has one match in its name and two in "red red", which makes 3. "reddish" counts as
    // well, since whole words are not asked for.
    const SectionList sections{{"red", {"red red", "blue"}}, {"blue", {}}, {"green", {"reddish"}}};
    // The editor's text stands in for the lines of section 1. Its "red" gives that section its
    // only match, as neither the name "blue" nor the stored lines, of which there are none, hold
    // one.
    const NoteSearchResult result = searchNote(sections, EditorText{1, {"red"}}, TextSearcher("red", anyCase));
    // There is one count per section, in section order, with the editor's match counted under
    // section 1.
    EXPECT_EQ(result.countPerSection, (std::vector<std::size_t>{3, 1, 1}));
    // The counts add up to the number of hits, 3 + 1 + 1 = 5, because the editor's text belongs to
    // a section here.
    EXPECT_EQ(result.hits.size(), 5u);
}

// One code point and the single code point it must fold to. A letter that does not fold is given
// with itself as the result.
struct FoldCase {
    const char *name;
    char32_t letter;
    char32_t folded;
};

class CaseFold : public testing::TestWithParam<FoldCase> {};

// Simple folding maps one code point to one code point. Foldings that would need several letters
// have no place in this function's result, so they are expected to leave the letter alone.
TEST_P(CaseFold, FoldsToTheSimpleCaseFolding)
{
    EXPECT_EQ(foldCase(GetParam().letter), GetParam().folded);
}

// The rows pick places where a plain offset rule would go wrong. 0xC0 folds to 0xE0, 32 further
// on, but 0xD7 lies among those capitals and stays, and 0x178 folds back to 0xFF. Cherokee runs
// the other way round, from the small letter 0xAB70 to the capital 0x13A0. The last row is the
// highest code point there is, beyond every entry that folds.
INSTANTIATE_TEST_SUITE_P(Table, CaseFold, testing::Values(
    FoldCase{"ascii_capital", U'A', U'a'},
    FoldCase{"latin1_capital", 0xC0, 0xE0},
    FoldCase{"multiplication_sign_is_no_letter", 0xD7, 0xD7},
    FoldCase{"y_diaeresis_capital_lives_in_extended_a", 0x178, 0xFF},
    FoldCase{"extended_a_pair", 0x141, 0x142},
    FoldCase{"dotted_capital_i_has_no_simple_folding", 0x130, 0x130},
    FoldCase{"long_s", 0x17F, U's'},
    FoldCase{"capital_sharp_s", 0x1E9E, 0xDF},
    FoldCase{"kelvin_sign", 0x212A, U'k'},
    FoldCase{"a_with_stroke_grows_to_three_bytes", 0x23A, 0x2C65},
    FoldCase{"greek_capital_omega", 0x3A9, 0x3C9},
    FoldCase{"greek_final_sigma", 0x3C2, 0x3C3},
    FoldCase{"greek_tonos_capital", 0x386, 0x3AC},
    FoldCase{"cyrillic_io", 0x401, 0x451},
    FoldCase{"cyrillic_palochka", 0x4C0, 0x4CF},
    FoldCase{"armenian_capital", 0x531, 0x561},
    FoldCase{"lower_case_stays", 0x3B1, 0x3B1},
    FoldCase{"three_byte_latin", 0x1E00, 0x1E01},
    FoldCase{"cherokee_small_folds_to_capital", 0xAB70, 0x13A0},
    FoldCase{"cherokee_capital_stays", 0x13A0, 0x13A0},
    FoldCase{"deseret_capital", 0x10400, 0x10428},
    FoldCase{"past_the_last_folding", 0x10FFFF, 0x10FFFF}),
    quillary::RowName());

// The reverse of FoldCase: a folded letter and the code points that fold to it.
struct VariantsCase {
    const char *name;
    char32_t folded;
    // The order counts, as whole vectors are compared: the folded letter first, then the others by
    // rising code point, as in 0x3C3, 0x3A3, 0x3C2 for sigma.
    std::vector<char32_t> variants;
};

class CaseVariants : public testing::TestWithParam<VariantsCase> {};

TEST_P(CaseVariants, ListsEveryCaseThatFoldsToTheLetter)
{
    EXPECT_EQ(caseVariantsOf(GetParam().folded), GetParam().variants);
}

// A character without case is its own only variant, as "1" shows. "A" gets an empty list, without
// even itself, because it folds to "a" and so nothing folds to it. A caller has to fold a letter
// before asking for its variants.
INSTANTIATE_TEST_SUITE_P(Table, CaseVariants, testing::Values(
    VariantsCase{"k_and_the_kelvin_sign", U'k', {U'k', U'K', 0x212A}},
    VariantsCase{"s_and_long_s", U's', {U's', U'S', 0x17F}},
    VariantsCase{"sharp_s_and_its_capital", 0xDF, {0xDF, 0x1E9E}},
    VariantsCase{"three_sigmas", 0x3C3, {0x3C3, 0x3A3, 0x3C2}},
    VariantsCase{"no_letter", U'1', {U'1'}},
    VariantsCase{"a_capital_is_the_folding_of_nothing", U'A', {}}),
    quillary::RowName());

// Guards the table generated at build time: every code point folds as the
// C and S lines of Unicode's CaseFolding.txt say, read here on its own.
TEST(CaseFold, AgreesWithUnicodesCaseFoldingFile)
{
    std::ifstream file(QUILLARY_CASE_FOLDING_FILE);
    // Without the file there is nothing to compare with, so the test stops here and names the path
    // it tried.
    ASSERT_TRUE(file) << QUILLARY_CASE_FOLDING_FILE;
    // Holds only the code points that change. One that is missing from the map folds to itself.
    std::map<char32_t, char32_t> simple;
    // A data line looks like "0041; C; 0061; # name". The code is read up to the first semicolon,
    // the other two fields up to a blank, so they keep their semicolon: "C;" and "0061;".
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string code, status, mapping;
        // Blank lines and comments are passed over, and so is a line that lacks one of the three
        // fields.
        if (line.empty() || line[0] == '#' || !std::getline(fields, code, ';') || !(fields >> status)
            || !(fields >> mapping))
            continue;
        // F lines map to several letters and T lines are for Turkic languages, so neither is a
        // simple folding. The semicolon left on the mapping does no harm, as stoul stops at the
        // first character that is no hexadecimal digit.
        if (status == "C;" || status == "S;")
            simple[static_cast<char32_t>(std::stoul(code, nullptr, 16))] =
                static_cast<char32_t>(std::stoul(mapping, nullptr, 16));
    }
    // A file that was read badly would make correct foldings look wrong, so a map that is too
    // small ends the test before any comparison.
    ASSERT_GT(simple.size(), 1400u);
    // A fault in the table could fail for thousands of letters, so the loop below gives up after
    // ten reports.
    int wrong = 0;
    // Every value up to the last code point is tried, surrogates included, so letters that fold
    // but should not are found as well as those that fail to fold.
    for (char32_t c = 0; c <= 0x10FFFF && wrong < 10; ++c) {
        const auto it = simple.find(c);
        const char32_t expected = it == simple.end() ? c : it->second;
        if (foldCase(c) != expected) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << unsigned(c) << " folds to U+" << unsigned(foldCase(c))
                          << ", not U+" << unsigned(expected);
        }
    }
    // The same map checks the other direction: each letter that folds must be listed among the
    // variants of its result. Extra variants would not be noticed here; the exact lists are
    // compared in the table above.
    for (const auto &[from, to] : simple) {
        const std::vector<char32_t> variants = caseVariantsOf(to);
        EXPECT_NE(std::find(variants.begin(), variants.end(), from), variants.end()) << std::hex << unsigned(from);
    }
}

// One step from a place to a match. The expected value is an index into someHits, not a place in
// the note.
struct StepCase {
    const char *name;
    // Without a value there is no starting place: a step forward then takes the first hit and a
    // step backward the last.
    std::optional<NotePlace> from;
    Direction direction;
    // Whether a hit that lies exactly at the starting place counts as the one stepped to.
    bool inclusive;
    std::optional<std::size_t> expected;
};

// Hits at s0's name, s0 line 1 at 4, s2 line 0 at 0, and the editor's text of no section.
const std::vector<SearchHit> someHits{{{0, -1, 0}, HitSource::Name, 1},
                                      {{0, 1, 4}, HitSource::Line, 1},
                                      {{2, 0, 0}, HitSource::Line, 1},
                                      {{-1, 0, 3}, HitSource::Editor, 1}};

class StepToHit : public testing::TestWithParam<StepCase> {};

// The starting place need not be a hit itself. It is compared with the hits in note order, in
// which section -1 comes after all the others.
TEST_P(StepToHit, MovesToTheNeighbouringMatchAndWraps)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(stepToHit(someHits, c.from, c.direction, c.inclusive), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StepToHit, testing::Values(
    StepCase{"forward_from_nowhere_is_the_first", std::nullopt, Direction::Forward, false, 0},
    StepCase{"backward_from_nowhere_is_the_last", std::nullopt, Direction::Backward, false, 3},
    StepCase{"forward_from_a_hit_is_the_next", NotePlace{0, 1, 4}, Direction::Forward, false, 2},
    StepCase{"backward_from_a_hit_is_the_one_before", NotePlace{0, 1, 4}, Direction::Backward, false, 0},
    StepCase{"inclusive_forward_stays_on_a_hit", NotePlace{0, 1, 4}, Direction::Forward, true, 1},
    StepCase{"forward_from_between_hits", NotePlace{1, 5, 0}, Direction::Forward, false, 2},
    StepCase{"backward_from_between_hits", NotePlace{1, 5, 0}, Direction::Backward, false, 1},
    StepCase{"editor_text_of_no_section_is_last", NotePlace{2, 0, 0}, Direction::Forward, false, 3},
    StepCase{"forward_from_the_last_wraps_to_the_first", NotePlace{-1, 0, 3}, Direction::Forward, false, 0},
    StepCase{"backward_from_the_first_wraps_to_the_last", NotePlace{0, -1, 0}, Direction::Backward, false, 3}),
    quillary::RowName());

TEST(StepToHit, NoHitsNoStep)
{
    // With no hits there is nothing to wrap to, so the result is empty rather than index 0, with a
    // starting place or without one.
    EXPECT_EQ(stepToHit({}, NotePlace{0, 0, 0}, Direction::Forward), std::nullopt);
    EXPECT_EQ(stepToHit({}, std::nullopt, Direction::Backward), std::nullopt);
}

} // namespace
} // namespace quillary
