// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linespatch.h"
#include "document/section.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillary {

// A line changed where it stands, as Replace All changes lines across sections.
struct ChangedLine {
    int section = 0;
    size_t line = 0;
    std::string text; // what the line holds on the other side of the step
};

// The changes made to a note's sections, one step per operation, to undo and
// redo, and where among them the note was last saved. A step keeps only what
// is out of the note at the moment (a section's other text or name, a removed
// section), so undoing and redoing are swaps and a long history of a big note
// costs little more than the sections that changed. A step of lines keeps only
// those between the lines the two texts share at the start and at the end,
// and of them only what differs from the lines that stand in their place.
// The steps may hold twice the note's own bytes, or `minimumLimit` when that
// is more; past it the oldest steps go, never the newest.
class NoteHistory
{
public:
    static constexpr size_t kDefaultMinimumLimit = size_t(256) << 20;

    // `sections` is the note whose steps these are; the history reads it
    // to keep a step of lines short and to know the note's size.
    explicit NoteHistory(const SectionList &sections, size_t minimumLimit = kDefaultMinimumLimit);

    // A note just created or opened: nothing to undo, and it counts as saved.
    void reset();
    // A note that differs from its file, with nothing to undo: a recovered one.
    void resetUnsaved();
    // Drops every step; the note counts as saved or not as before.
    void forgetSteps();
    // The note was written as it is now.
    void markSaved();
    // The file now holds none of the note's states, as after a merge with
    // another program's change to it: none counts as saved until a save.
    void forgetSavedState() { m_savedAt.reset(); }
    // True exactly when the note is as it was last created, opened or saved,
    // and no change without a step came since.
    bool isSaved() const { return !m_changedWithoutStep && m_savedAt == m_position; }
    // The bytes the steps hold, with a share for each step and each line.
    size_t heldBytes() const { return m_heldBytes; }

    // Record an operation just done to the note; `selectedBefore` is the
    // active section before it. Each drops the steps undone before it.
    void linesReplaced(int index, std::vector<std::string> previousLines, int selectedBefore);
    void renamed(int index, std::string previousName, int selectedBefore);
    void inserted(int index, int selectedBefore);
    // `editorText`: the editor's unaccepted text when `section` was the one
    // it held; it goes and comes back with the section.
    void removed(int index, TSection section, int selectedBefore,
                 std::optional<std::vector<std::string>> editorText = std::nullopt);
    void moved(int from, int to, int selectedBefore);
    // Lines of several sections changed in place, as one step; `previous`
    // holds each one's text before.
    void linesChanged(std::vector<ChangedLine> previous, int selectedBefore);
    // The whole note was replaced, as a merge replaces it; `previous` is the
    // note before. `origin` gives, for each section now, the section of
    // `previous` it stands for, or -1. `editorText`: the editor's unaccepted
    // text before, of the section `editorSection` then; undo brings it back.
    void replaced(SectionList previous, std::vector<int> origin, int selectedBefore, int selectedAfter,
                  std::optional<std::vector<std::string>> editorText, int editorSection);
    // The note counts as changed though nothing was done to undo, as when
    // the editor's lines are accepted into a section that holds them already;
    // until the next step, undo, redo or save.
    void changedWithoutStep();

    // The editor's unaccepted text of section `index` when the editor holds
    // that section, else nothing; asked when a redo removes a section again.
    using EditorTextOf = std::function<std::optional<std::vector<std::string>>(int index)>;
    // Editor text that a step brought back with its section.
    struct ReturnedText {
        int section;
        std::vector<std::string> lines;
    };

    // Takes one step back or forward on `sections`. The active section
    // afterwards (-1 for none), or nothing when there is no step to take.
    std::optional<int> undo(SectionList &sections);
    std::optional<int> redo(SectionList &sections, const EditorTextOf &editorTextOf = {});
    // Whether the next undo brings back editor text kept with a section.
    bool undoReturnsEditorText() const;
    // The editor text the last undo brought back, once.
    std::optional<ReturnedText> takeReturnedText();
    // Where the section that stood at `index` before the last undo or redo
    // stands now; -1 for -1, or when that step took it out of the note.
    int whereNow(int index) const;

private:
    enum class Change { Lines, Name, Insert, Remove, Move, InPlace, Whole };
    struct Step {
        Change change;
        int index; // the section concerned; for a move, where it stood before
        int to;    // for a move, where it stands after
        TSection held; // what is out of the note at the moment
        std::optional<std::vector<std::string>> editorText; // with a removed section, while it is out
        int selectedBefore;
        int selectedAfter;
        // For lines: `lines`, against the `count` lines of the section from
        // `first`, are the lines that stand for them.
        size_t first = 0;
        size_t count = 0;
        LinesPatch lines{};
        // For lines changed in place: the text each one does not hold at the moment.
        std::vector<ChangedLine> changed{};
        // For the whole note: the note it does not hold at the moment, and
        // for each section after the step, where it stood before (-1: new).
        // Apart, so that the other steps stay small.
        struct Whole {
            SectionList note;
            std::vector<int> origin;
        };
        std::unique_ptr<Whole> whole{};
    };

    void clearSteps();
    void record(Step step);
    void keepWithinLimit();
    // Takes `step` forwards or backwards, keeping the count of held bytes.
    // A removal redone takes the editor's text of its section along.
    void take(Step &step, SectionList &sections, bool forwards, const EditorTextOf &editorTextOf);
    // Applies `step` forwards or backwards; the two directions mirror each other.
    static void apply(Step &step, SectionList &sections, bool forwards);
    static size_t stepBytes(const Step &step);

    struct Applied {
        Change change = Change::Lines;
        int index = 0;
        int to = 0;
        bool forwards = true;
        std::vector<int> origin{};
    };

    const SectionList &m_sections;
    const size_t m_minimumLimit;
    std::vector<Step> m_steps;
    size_t m_heldBytes = 0;
    Applied m_lastApplied;
    size_t m_position = 0;
    // Where the note was last saved; none while no saved state can be reached.
    std::optional<size_t> m_savedAt;
    bool m_changedWithoutStep = false;
    std::optional<ReturnedText> m_returnedText;
};

} // namespace quillary
