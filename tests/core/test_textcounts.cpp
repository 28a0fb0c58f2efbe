// SPDX-License-Identifier: GPL-3.0-or-later
// The words and characters the status line tells: how a line is counted, and
// that a note's counts, kept per section, follow every change to the note.
#include "../support/scriptedprompts.h"
#include "../support/tablerows.h"
#include "document/notecounts.h"
#include "document/notedocument.h"
#include "fileio/textcounts.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillary {
namespace {

// Checks the word and character counts at two levels. The table gives single lines to countLine().
// The last test drives a NoteDocument through edits, moves, deletes and undo, while a CountingView
// passes each notification on to a NoteCounts. After each step the total kept there must equal one
// counted from nothing by countedAfresh(), so a missed or misplaced notification shows up as a
// difference.
struct LineCase {
    const char *name;
    std::string line;
    std::uint64_t words;
    std::uint64_t characters;
};

class CountLine : public testing::TestWithParam<LineCase> {};

TEST_P(CountLine, CountsWordsAndCharacters)
{
    const LineCase &c = GetParam();
    const TextCounts counts = countLine(c.line);
    EXPECT_EQ(counts.words, c.words);
    EXPECT_EQ(counts.characters, c.characters);
}

// Characters are code points, not bytes: "caf\xC3\xA9 na\xC3\xAFve" has 12 bytes and 10
// characters. Each byte that is not valid UTF-8 counts as one character and as part of a word.
// Chinese and Japanese characters are words of their own, so "abc", two kana and "def" make 4
// words. Some literals are split because a hex escape takes in all hex digits that follow: "\x01b"
// would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, CountLine,
    testing::Values(
        LineCase{"empty", "", 0, 0},
        LineCase{"blanks_only", " \t  ", 0, 4},
        LineCase{"words_between_blanks", "  two\twords ", 2, 12},
        LineCase{"punctuation_joins_and_ends_words", "Hello, world! It's 5 o'clock.", 5, 29},
        LineCase{"punctuation_alone_is_no_word", "a -- b ... ?", 2, 12},
        LineCase{"dash_inside_a_word", "well-known", 1, 10},
        LineCase{"accented_letters", "caf\xC3\xA9 na\xC3\xAFve", 2, 10},
        LineCase{"non_breaking_space_separates", "a\xC2\xA0" "b", 2, 3},
        LineCase{"em_dash_is_no_word", "a \xE2\x80\x94 b", 2, 5},
        LineCase{"each_chinese_character_a_word", "\xE4\xB8\xAD\xE6\x96\x87", 2, 2},
        LineCase{"japanese_kana_and_latin", "abc\xE3\x81\x82\xE3\x82\xA2" "def", 4, 8},
        LineCase{"ideographic_space_and_full_stop", "\xE4\xB8\x80\xE3\x80\x80\xE4\xBA\x8C\xE3\x80\x82", 2, 4},
        LineCase{"emoji_is_a_word", "\xF0\x9F\x98\x80", 1, 1},
        LineCase{"invalid_bytes_are_letters", "caf\xE9 \xFF\xFE", 2, 7},
        LineCase{"cut_off_sequence", "ab\xE4\xB8", 1, 4},
        LineCase{"control_characters_separate", "a\x01" "b\x7F" "c", 3, 5}),
    RowName());

// A view that keeps a note's counts the way the window does, from the
// notifications alone.
class CountingView : public RecordingView
{
public:
    NoteCounts counts;

    void sectionsReset(const SectionList &sections, int selected) override
    {
        RecordingView::sectionsReset(sections, selected);
        // Just the number of sections is passed on; their lines are seen when total() is given the
        // sections.
        counts.reset(sections.size());
    }
    void sectionInserted(int index, const std::string &name) override
    {
        RecordingView::sectionInserted(index, name);
        counts.inserted(index);
    }
    void sectionRemoved(int index) override
    {
        RecordingView::sectionRemoved(index);
        counts.removed(index);
    }
    void sectionMoved(int from, int to) override
    {
        RecordingView::sectionMoved(from, to);
        counts.moved(from, to);
    }
    // The counts learn which section changed, not its new text, so that section has to be counted
    // again at the next total().
    void sectionLinesReplaced(int index) override { counts.linesReplaced(index); }
};

TextCounts countedAfresh(const SectionList &sections)
{
    TextCounts total;
    for (const TSection &section : sections)
        total += countLines(section.Lines);
    return total;
}

TEST(NoteCounts, FollowEveryChangeToTheSections)
{
    CountingView view;
    ScriptedPrompts prompts;
    int stamps = 0;
    NoteDocument document(view, prompts, [&stamps] { return "s" + std::to_string(stamps++); });
    // Before newDocument(), so that the view already knows its document when the first
    // notifications arrive.
    view.attach(document);
    document.newDocument();
    const auto expectRight = [&](const char *after) {
        EXPECT_EQ(view.counts.total(document.sections()), countedAfresh(document.sections())) << after;
    };

    // Each step asks for the total first, so that a stale count would show.
    view.type({"one two", "three"});
    document.acceptSection();
    expectRight("accept");
    document.newSection();
    view.type({"four five six"});
    document.acceptSection();
    expectRight("second accept");
    view.click(0);
    document.loadSection(0);
    view.type({"seven"});
    document.acceptSection();
    expectRight("accept into the first again");
    document.moveSection(0, 1);
    expectRight("move");
    document.undo();
    expectRight("undo of the move");
    // Two undos and one redo leave the move undone and "seven" in the first section.
    document.undo();
    expectRight("undo of the accept");
    document.redo();
    expectRight("redo");
    view.click(1);
    // The answer must be waiting before the delete, which asks for it.
    prompts.yesNoAnswers.push_back(true);
    document.deleteActiveSection();
    expectRight("delete");
    document.undo();
    expectRight("undo of the delete");
    // "seven" and "four five six" make 1 + 3 words. A fixed number also catches a fault that both
    // ways of counting share.
    EXPECT_EQ(view.counts.total(document.sections()).words, 4u);
}

} // namespace
} // namespace quillary
