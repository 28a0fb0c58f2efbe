// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notefile.h"
#include "document/notemerge.h"
#include "../support/notemergeview.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

using quillary::NoteConflict;
using quillary::NoteMerge;
using quillary::SectionList;
using quillary::TSection;

namespace {

using Kind = NoteConflict::Kind;

// "A:1,2;B:" is section A with lines 1 and 2, then section B without lines.
SectionList note(const std::string &text)
{
    // Splits the text at each ';'. Empty text gives no sections, and a closing ';' adds none
    // because the next start is then already at the end of the text.
    SectionList sections;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(at, end - at);
        const std::size_t colon = part.find(':');
        // Only the first ':' separates name from lines, so "B:renamed:2" is section B with the one
        // line "renamed:2". Without a colon the whole part becomes the name.
        TSection section{part.substr(0, colon), {}};
        // The colon must be tested before the line loop runs, because colon + 1 wraps to 0 when no
        // colon was found. A start equal to the size is let in so that a comma at the end yields a
        // last, empty line.
        for (std::size_t line = colon + 1; colon != std::string::npos && line <= part.size();) {
            std::size_t comma = part.find(',', line);
            if (comma == std::string::npos)
                comma = part.size();
            // Tells "no lines" from "empty lines": "A:" adds nothing, while "A:," adds two empty
            // lines. One single empty line cannot be written in this notation.
            if (comma > colon + 1 || comma < part.size())
                section.Lines.push_back(part.substr(line, comma - line));
            line = comma + 1;
        }
        sections.push_back(section);
        at = end + 1;
    }
    return sections;
}

std::string describe(const SectionList &sections)
{
    // PrintToString quotes and escapes each name and line, so control bytes, trailing blanks and
    // the borders between lines show up in a failed comparison.
    std::string out;
    for (const TSection &s : sections) {
        out += "[" + testing::PrintToString(s.Name) + ":";
        for (const std::string &line : s.Lines)
            out += " " + testing::PrintToString(line);
        out += "]";
    }
    return out.empty() ? "(no sections)" : out;
}

std::string describe(const std::vector<NoteConflict> &conflicts)
{
    // Each conflict becomes its kind and two section indexes in parentheses. The order of the
    // conflicts therefore counts in a comparison.
    std::string out;
    for (const NoteConflict &c : conflicts)
        out += "(" + std::to_string(int(c.kind)) + " " + std::to_string(c.section) + " " + std::to_string(c.theirsCopy) + ")";
    return out;
}

std::string describe(const std::vector<SectionList> &view)
{
    // Braces mark a unit of more than one section, so two sections grouped together never compare
    // equal to the same two standing apart.
    std::string out;
    for (const SectionList &unit : view)
        out += (unit.size() > 1 ? "{" : "") + describe(unit) + (unit.size() > 1 ? "}" : "");
    return out;
}

// One row for both tests below. The note texts use the notation of note(), and the indexes in the
// conflicts count sections of the merged note.
struct MergeCase {
    const char *name;
    std::optional<std::string> base; // none: two notes with no known ancestor
    std::string ours;
    std::string theirs;
    std::string merged;
    // A row that leaves this out expects a merge without conflicts; the test compares the empty
    // list too.
    std::vector<NoteConflict> conflicts = {};
};

// Every row of the three tables runs through both tests of this fixture, so a new row is also
// checked with its sides swapped.
class MergeNotes : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeNotes, GivesTheMergedNoteAndItsConflicts)
{
    const MergeCase &c = GetParam();
    // The base needs a variable of its own because mergeNotes takes its address. A null pointer
    // means that no ancestor is known, which is not the same as an ancestor without sections.
    const SectionList base = c.base ? note(*c.base) : SectionList{};
    const NoteMerge merge = quillary::mergeNotes(c.base ? &base : nullptr, note(c.ours), note(c.theirs));
    // The expected note goes through the same parser and printer as the inputs, so a mismatch
    // shows as two texts of one form.
    EXPECT_EQ(describe(merge.sections), describe(note(c.merged)));
    EXPECT_EQ(describe(merge.conflicts), describe(c.conflicts));
}

// Which side is ours changes only which version of a conflict comes first.
TEST_P(MergeNotes, IsTheSameWithTheSidesSwapped)
{
    const MergeCase &c = GetParam();
    const SectionList base = c.base ? note(*c.base) : SectionList{};
    const SectionList *known = c.base ? &base : nullptr;
    EXPECT_EQ(describe(quillary::sidelessView(quillary::mergeNotes(known, note(c.ours), note(c.theirs)))),
              describe(quillary::sidelessView(quillary::mergeNotes(known, note(c.theirs), note(c.ours)))));
}

// Rows where the edits of the two sides do not collide, so none lists a conflict. A renamed
// section still has to be paired with its old self: base A:1,2,3,4 becomes Other:1,2,3,4,x in ours
// and A:y,2,3,4 in theirs, and the result is Other:y,2,3,4,x, with the name, place and last line
// of ours and the first line of theirs.
INSTANTIATE_TEST_SUITE_P(OneSide, MergeNotes, testing::Values(
    MergeCase{"nobody_changed_anything", "A:1,2;B:3", "A:1,2;B:3", "A:1,2;B:3", "A:1,2;B:3"},
    MergeCase{"changed_in_ours_takes_ours", "A:1,2;B:3", "A:1,x;B:3", "A:1,2;B:3", "A:1,x;B:3"},
    MergeCase{"changed_in_theirs_takes_theirs", "A:1,2;B:3", "A:1,2;B:3", "A:1,2;B:3,y", "A:1,2;B:3,y"},
    MergeCase{"different_sections_changed", "A:1,2;B:3", "A:1,x;B:3", "A:1,2;B:y", "A:1,x;B:y"},
    MergeCase{"added_in_ours_stays_in_place", "A:1;C:3", "A:1;B:2;C:3", "A:1;C:3,z", "A:1;B:2;C:3,z"},
    MergeCase{"added_in_theirs_at_the_start", "A:1;C:3", "A:1,x;C:3", "N:n;A:1;C:3", "N:n;A:1,x;C:3"},
    MergeCase{"deleted_and_unchanged_goes", "A:1;B:2;C:3", "A:1;C:3", "A:1;B:2;C:3,z", "A:1;C:3,z"},
    MergeCase{"deleted_on_both_goes", "A:1;B:2;C:3", "A:1;C:3", "A:1;C:3", "A:1;C:3"},
    MergeCase{"moved_in_ours_edited_in_theirs", "A:1;B:2;C:3", "C:3;A:1;B:2", "A:1;B:2,y;C:3", "C:3;A:1;B:2,y"},
    MergeCase{"moved_down_in_theirs", "A:1;B:2;C:3;D:4", "A:x;B:2;C:3;D:4", "B:2;C:3;A:1;D:4", "B:2;C:3;A:x;D:4"},
    MergeCase{"renamed_in_ours_edited_in_theirs", "A:1,2;B:3", "Renamed:1,2;B:3", "A:1,2,y;B:3", "Renamed:1,2,y;B:3"},
    MergeCase{"renamed_edited_and_moved_in_ours_edited_in_theirs", "A:1,2,3,4;B:5", "B:5;Other:1,2,3,4,x",
              "A:y,2,3,4;B:5", "B:5;Other:y,2,3,4,x"},
    MergeCase{"renamed_empty_section_takes_theirs_lines", "A:;B:5", "Renamed:;B:5", "A:new;B:5", "Renamed:new;B:5"},
    MergeCase{"repeated_names_pair_by_position", "N:1;N:2;N:3", "N:1;N:2,x;N:3", "N:1;N:2", "N:1;N:2,x"},
    MergeCase{"bytes_of_untouched_sections_kept", "\xff\xfe \t:\x1a\x01,  ;B:1", "\xff\xfe \t:\x1a\x01,  ;B:1,x",
              "\xff\xfe \t:\x1a\x01,  ;B:1", "\xff\xfe \t:\x1a\x01,  ;B:1,x"}),
    quillary::RowName());

// Rows where both sides changed something. Changes with untouched lines between them merge, but
// neighbouring ones conflict: 1,x,3 against 1,2,y keeps two copies. In a conflict a change that
// does not collide goes into both copies, as the z added only by theirs does. Sections moved to
// different places are no conflict; the order of ours wins.
INSTANTIATE_TEST_SUITE_P(BothSides, MergeNotes, testing::Values(
    MergeCase{"lines_apart_merge_cleanly", "A:1,2,3,4,5", "A:x,2,3,4,5", "A:1,2,3,4,y", "A:x,2,3,4,y"},
    MergeCase{"same_change_taken_once", "A:1,2,3", "A:1,x,3", "A:1,x,3", "A:1,x,3"},
    MergeCase{"same_lines_keep_both_versions", "A:1,2,3,4,5,6;B:7", "A:1,x,3,4,5,6;B:7", "A:1,y,3,4,5,6,z;B:7",
              "A:1,x,3,4,5,6,z;A (theirs):1,y,3,4,5,6,z;B:7", {{Kind::BothChanged, 0, 1}}},
    MergeCase{"touching_changes_conflict", "A:1,2,3", "A:1,x,3", "A:1,2,y", "A:1,x,3;A (theirs):1,2,y",
              {{Kind::BothChanged, 0, 1}}},
    MergeCase{"insertions_at_one_place_conflict", "A:1,2;B:", "A:1,x,2;B:", "A:1,y,2;B:",
              "A:1,x,2;A (theirs):1,y,2;B:", {{Kind::BothChanged, 0, 1}}},
    MergeCase{"renamed_differently_keeps_both_names", "A:1;B:2", "Ours:1;B:2", "Theirs:1;B:2",
              "Ours:1;Theirs (theirs):1;B:2", {{Kind::BothChanged, 0, 1}}},
    MergeCase{"deleted_in_theirs_changed_in_ours_is_kept", "A:1;B:2;C:3", "A:1;B:2,x;C:3", "A:1;C:3",
              "A:1;B:2,x;C:3", {{Kind::DeletedInTheirs, 1}}},
    MergeCase{"deleted_in_ours_changed_in_theirs_is_kept", "A:1;B:2;C:3", "A:1;C:3", "A:1;B:renamed:2;C:3",
              "A:1;B:renamed:2;C:3", {{Kind::DeletedInOurs, 1}}},
    MergeCase{"both_added_at_one_place_keeps_both", "A:1;C:3", "A:1;B1:x;C:3", "A:1;B2:y;C:3", "A:1;B1:x;B2:y;C:3"},
    MergeCase{"both_added_alike_kept_once", "A:1", "A:1;New:x", "A:1;New:x", "A:1;New:x"},
    MergeCase{"both_added_one_name_differently", "A:1", "A:1;New:x", "A:1;New:y", "A:1;New:x;New (theirs):y",
              {{Kind::BothAdded, 1, 2}}},
    MergeCase{"moved_on_both_to_different_places", "A:1;B:2;C:3;D:4", "B:2;A:1;C:3;D:4", "A:1;C:3;D:4;B:2",
              "B:2;A:1;C:3;D:4"}),
    quillary::RowName());

// With no base, a section on one side only counts as added, and equal sections appear once. One
// name with different lines keeps both versions and reports BothAdded with their indexes, here 1
// and 2.
INSTANTIATE_TEST_SUITE_P(NoBase, MergeNotes, testing::Values(
    MergeCase{"equal_sections_once_others_of_both", std::nullopt, "A:1;B:2;D:4", "A:1;C:3;D:4", "A:1;B:2;C:3;D:4"},
    MergeCase{"one_name_two_versions", std::nullopt, "A:1;B:2", "A:1;B:3", "A:1;B:2;B (theirs):3",
              {{Kind::BothAdded, 1, 2}}},
    MergeCase{"one_side_empty", std::nullopt, "", "A:1", "A:1"}),
    quillary::RowName());

// Random notes edited at random on two sides. Every line and name is made
// once, so whether the merge kept what it had to can be told by its text.
class RandomEdits {
public:
    // The seed fixes the whole sequence of picks, so a failing seed gives the same notes again.
    // One object must make the base and both edited sides, since they share its counter for fresh
    // text.
    explicit RandomEdits(unsigned seed) : m_random(seed) {}

    SectionList note()
    {
        // Makes 0 to 6 sections of 0 to 5 lines each, so empty notes and empty sections come up as
        // well.
        SectionList sections(pick(7));
        for (TSection &section : sections) {
            // A few names repeat, as they do in real notes.
            section.Name = pick(3) == 0 ? "Notes" : fresh("b");
            section.Lines.resize(pick(6));
            for (std::string &line : section.Lines)
                line = fresh("b");
        }
        return sections;
    }

    // Works on its own copy, which leaves the caller's base as it was for the other side. The
    // prefix in side marks the text this side made.
    SectionList edited(SectionList sections, const std::string &side)
    {
        for (std::size_t edits = pick(5); edits > 0; --edits) {
            // The value one past the last section stands for adding a new one. An empty note can
            // thus only grow, and the code after the continue has a section to work on.
            const std::size_t at = pick(sections.size() + 1);
            if (at == sections.size()) {
                sections.insert(sections.begin() + std::ptrdiff_t(pick(sections.size() + 1)),
                                TSection{fresh(side), {fresh(side), fresh(side)}});
                continue;
            }
            // These references point into the vector and are dead after an erase or insert on it.
            // The cases that do so leave the switch without using them again.
            TSection &section = sections[at];
            std::vector<std::string> &lines = section.Lines;
            // One past the last line is possible here too: removing or changing a line then does
            // nothing, and inserting appends.
            const std::size_t line = pick(lines.size() + 1);
            // Values 5 and 6 both reach the default, so inserting a line is twice as likely as any
            // other edit.
            switch (pick(7)) {
            case 0:
                sections.erase(sections.begin() + std::ptrdiff_t(at));
                break;
            case 1:
                section.Name = fresh(side);
                break;
            case 2: {
                // Has to be a copy, since the erase that follows destroys what the reference
                // stands for. The new place is picked from the shortened list and may be the old
                // one.
                TSection moved = section;
                sections.erase(sections.begin() + std::ptrdiff_t(at));
                sections.insert(sections.begin() + std::ptrdiff_t(pick(sections.size() + 1)), moved);
                break;
            }
            case 3:
                if (line < lines.size())
                    lines.erase(lines.begin() + std::ptrdiff_t(line));
                break;
            case 4:
                if (line < lines.size())
                    lines[line] = fresh(side);
                break;
            default:
                lines.insert(lines.begin() + std::ptrdiff_t(line), fresh(side));
                break;
            }
        }
        return sections;
    }

private:
    // The test for 0 avoids a division by zero; otherwise the result lies from 0 to below - 1.
    std::size_t pick(std::size_t below) { return below == 0 ? 0 : std::size_t(m_random() % below); }
    std::string fresh(const std::string &side) { return side + std::to_string(m_made++); }

    std::mt19937 m_random;
    // Counts on across note() and edited() and is never reset, which is what makes each generated
    // line unique to this object.
    int m_made = 0;
};

std::set<std::string> linesOf(const SectionList &note)
{
    // A set tells whether a line is there, but not how often or where. Lines kept twice by a
    // conflict look like lines kept once.
    std::set<std::string> lines;
    for (const TSection &section : note)
        lines.insert(section.Lines.begin(), section.Lines.end());
    return lines;
}

std::set<std::string> namesOf(const SectionList &note)
{
    std::set<std::string> names;
    for (const TSection &section : note) {
        std::string name = section.Name;
        // Takes the suffix off the copy of theirs, so "New (theirs)" counts as "New". A name that
        // is nothing but the suffix stays whole.
        if (name.size() > quillary::kTheirsSuffix.size()
            && name.compare(name.size() - quillary::kTheirsSuffix.size(), std::string::npos, quillary::kTheirsSuffix) == 0)
            name.resize(name.size() - quillary::kTheirsSuffix.size());
        names.insert(name);
    }
    return names;
}

TEST(MergeNotesProperty, KeepsWhatEitherSideKeptOrAddedWhicheverSideIsOurs)
{
    for (unsigned seed = 1; seed <= 5000; ++seed) {
        // A new object per seed restarts the counter. The prefixes b, o and t tell in a failure
        // message where a line came from.
        RandomEdits random(seed);
        const SectionList base = random.note();
        const SectionList ours = random.edited(base, "o");
        const SectionList theirs = random.edited(base, "t");
        SCOPED_TRACE("seed " + std::to_string(seed) + "\nbase   " + describe(base) + "\nours   " + describe(ours)
                     + "\ntheirs " + describe(theirs));
        const NoteMerge merge = quillary::mergeNotes(&base, ours, theirs);

        const std::set<std::string> baseLines = linesOf(base), oursLines = linesOf(ours), theirsLines = linesOf(theirs);
        const std::set<std::string> mergedLines = linesOf(merge.sections);
        for (const std::set<std::string> *side : {&oursLines, &theirsLines}) {
            for (const std::string &line : *side) {
                const bool keptByBoth = oursLines.count(line) > 0 && theirsLines.count(line) > 0;
                // A line must survive if a side added it or if both sides still have it. A base
                // line that only one side removed is not checked, because it goes in a clean merge
                // but may stay in a conflict.
                if (baseLines.count(line) == 0 || keptByBoth) {
                    ASSERT_EQ(mergedLines.count(line), 1u) << line << " lost";
                }
            }
        }
        // This also catches a base line that both sides removed and the merge brought back.
        for (const std::string &line : mergedLines)
            ASSERT_TRUE(oursLines.count(line) > 0 || theirsLines.count(line) > 0) << line << " made up";
        const std::set<std::string> baseNames = namesOf(base), mergedNames = namesOf(merge.sections);
        for (const SectionList *side : {&ours, &theirs}) {
            for (const TSection &section : *side) {
                // Only new names have to survive. A base name may disappear when a side renames or
                // deletes its section.
                if (baseNames.count(section.Name) == 0) {
                    ASSERT_EQ(mergedNames.count(section.Name), 1u) << "name " << section.Name << " lost";
                }
            }
        }

        // The merged note must come through writing and reading unchanged, with the names that got
        // the suffix as well.
        ASSERT_EQ(describe(quillary::readNote(quillary::writeNote(merge.sections))), describe(merge.sections));
        ASSERT_EQ(describe(quillary::sidelessView(merge)),
                  describe(quillary::sidelessView(quillary::mergeNotes(&base, theirs, ours))));
        // A side that changed nothing leaves the other's note as it is.
        ASSERT_EQ(describe(quillary::mergeNotes(&base, ours, base).sections), describe(ours));
        ASSERT_EQ(describe(quillary::mergeNotes(&base, base, theirs).sections), describe(theirs));
        // Equal edits on both sides must be taken once, without doubled sections.
        ASSERT_EQ(describe(quillary::mergeNotes(&base, ours, ours).sections), describe(ours));

        // Without the base nothing of either side may go.
        const NoteMerge unrelated = quillary::mergeNotes(nullptr, ours, theirs);
        const std::set<std::string> unrelatedLines = linesOf(unrelated.sections);
        for (const std::set<std::string> *side : {&oursLines, &theirsLines}) {
            // Stricter than the check with a base: a line that one side removed must be here too,
            // since a removal cannot be told from an addition by the other side.
            for (const std::string &line : *side)
                ASSERT_EQ(unrelatedLines.count(line), 1u) << line << " lost without the base";
        }
        ASSERT_EQ(describe(quillary::sidelessView(unrelated)),
                  describe(quillary::sidelessView(quillary::mergeNotes(nullptr, theirs, ours))));
    }
}

} // namespace
