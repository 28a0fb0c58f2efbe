// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notehistory.h"

#include "document/sectionmove.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace quillary {

namespace {

using Lines = std::vector<std::string>;

// Lines' bytes as memory counts them, roughly: their text and a string for each.
size_t bytesOf(const Lines &lines)
{
    size_t bytes = 0;
    for (const std::string &line : lines)
        bytes += sizeof(std::string) + line.size();
    return bytes;
}

size_t bytesOf(const TSection &section)
{
    return section.Name.size() + bytesOf(section.Lines);
}

size_t bytesOf(const SectionList &sections)
{
    size_t bytes = 0;
    for (const TSection &section : sections)
        bytes += bytesOf(section);
    return bytes;
}

} // namespace

NoteHistory::NoteHistory(const SectionList &sections, size_t minimumLimit)
    : m_sections(sections)
    , m_minimumLimit(minimumLimit)
{
}

void NoteHistory::clearSteps()
{
    m_steps.clear();
    m_heldBytes = 0;
    m_position = 0;
    m_changedWithoutStep = false;
}

void NoteHistory::reset()
{
    clearSteps();
    m_savedAt = 0;
}

void NoteHistory::resetUnsaved()
{
    clearSteps();
    m_savedAt.reset();
}

void NoteHistory::forgetSteps()
{
    const bool saved = isSaved();
    clearSteps();
    m_savedAt = saved ? std::optional<size_t>(0) : std::nullopt;
}

void NoteHistory::markSaved()
{
    m_savedAt = m_position;
    m_changedWithoutStep = false;
}

void NoteHistory::changedWithoutStep()
{
    m_changedWithoutStep = true;
}

void NoteHistory::linesReplaced(int index, std::vector<std::string> previousLines, int selectedBefore)
{
    // Most accepts change a few lines of a long text: the lines both texts
    // share at the start and at the end stay in the note alone.
    const Lines &lines = m_sections.at(size_t(index)).Lines;
    const std::ptrdiff_t shorter = std::ptrdiff_t(std::min(previousLines.size(), lines.size()));
    const auto start = std::mismatch(previousLines.begin(), previousLines.begin() + shorter, lines.begin()).first;
    const std::ptrdiff_t first = start - previousLines.begin();
    const std::ptrdiff_t last =
        std::mismatch(previousLines.rbegin(), previousLines.rbegin() + (shorter - first), lines.rbegin()).first
        - previousLines.rbegin();
    Step step{Change::Lines, index, index, {}, {}, selectedBefore, index};
    step.first = size_t(first);
    step.count = lines.size() - size_t(first + last);
    const auto begin = lines.begin() + first;
    step.lines = makePatch(start, previousLines.end() - last, begin, begin + std::ptrdiff_t(step.count));
    record(std::move(step));
}

void NoteHistory::renamed(int index, std::string previousName, int selectedBefore)
{
    record({Change::Name, index, index, TSection{std::move(previousName), {}}, {}, selectedBefore, index});
}

void NoteHistory::inserted(int index, int selectedBefore)
{
    record({Change::Insert, index, index, {}, {}, selectedBefore, index});
}

void NoteHistory::removed(int index, TSection section, int selectedBefore,
                          std::optional<std::vector<std::string>> editorText)
{
    record({Change::Remove, index, index, std::move(section), std::move(editorText), selectedBefore, -1});
}

void NoteHistory::moved(int from, int to, int selectedBefore)
{
    record({Change::Move, from, to, {}, {}, selectedBefore, to});
}

void NoteHistory::linesChanged(std::vector<ChangedLine> previous, int selectedBefore)
{
    Step step{Change::InPlace, -1, -1, {}, {}, selectedBefore, selectedBefore};
    step.changed = std::move(previous);
    record(std::move(step));
}

void NoteHistory::replaced(SectionList previous, std::vector<int> origin, int selectedBefore, int selectedAfter,
                           std::optional<std::vector<std::string>> editorText, int editorSection)
{
    Step step{Change::Whole, editorSection, -1, {}, std::move(editorText), selectedBefore, selectedAfter};
    step.whole = std::make_unique<Step::Whole>(Step::Whole{std::move(previous), std::move(origin)});
    record(std::move(step));
}

void NoteHistory::record(Step step)
{
    for (size_t i = m_position; i < m_steps.size(); ++i)
        m_heldBytes -= stepBytes(m_steps[i]);
    m_steps.resize(m_position);
    // The saved state was among the steps just dropped: it cannot come back.
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_heldBytes += stepBytes(step);
    m_steps.push_back(std::move(step));
    ++m_position;
    m_changedWithoutStep = false;
    keepWithinLimit();
}

void NoteHistory::keepWithinLimit()
{
    // Below the minimum the note's size does not matter, and counting it
    // would cost a pass over every line of a big note at every step.
    if (m_heldBytes <= m_minimumLimit)
        return;
    const size_t limit = std::max(m_minimumLimit, 2 * bytesOf(m_sections));
    // The newest step stays, whatever it holds: the last operation can always be undone.
    size_t dropped = 0;
    while (m_heldBytes > limit && dropped + 1 < m_steps.size())
        m_heldBytes -= stepBytes(m_steps[dropped++]);
    m_steps.erase(m_steps.begin(), m_steps.begin() + std::ptrdiff_t(dropped));
    m_position -= dropped;
    // A saved state before the dropped steps can no longer be undone into.
    if (m_savedAt)
        m_savedAt = *m_savedAt >= dropped ? std::optional<size_t>(*m_savedAt - dropped) : std::nullopt;
}

std::optional<int> NoteHistory::undo(SectionList &sections)
{
    if (m_position == 0)
        return std::nullopt;
    Step &step = m_steps[--m_position];
    take(step, sections, false, {});
    return step.selectedBefore;
}

std::optional<int> NoteHistory::redo(SectionList &sections, const EditorTextOf &editorTextOf)
{
    if (m_position == m_steps.size())
        return std::nullopt;
    Step &step = m_steps[m_position++];
    take(step, sections, true, editorTextOf);
    return step.selectedAfter;
}

bool NoteHistory::undoReturnsEditorText() const
{
    return m_position > 0 && m_steps[m_position - 1].editorText.has_value();
}

std::optional<NoteHistory::ReturnedText> NoteHistory::takeReturnedText()
{
    return std::exchange(m_returnedText, std::nullopt);
}

void NoteHistory::take(Step &step, SectionList &sections, bool forwards, const EditorTextOf &editorTextOf)
{
    // Undo and redo only trade bytes between the note and its steps, so
    // they keep no limit; the next step does.
    m_heldBytes -= stepBytes(step);
    m_returnedText.reset();
    if (step.change == Change::Remove && forwards && editorTextOf) {
        // The editor's text leaves with the section and comes back with it.
        step.editorText = editorTextOf(step.index);
    } else if (!forwards && step.editorText) {
        // A whole note replaced brings back the text the editor held before, once.
        m_returnedText = ReturnedText{step.index, *std::exchange(step.editorText, std::nullopt)};
    }
    apply(step, sections, forwards);
    m_heldBytes += stepBytes(step);
    m_lastApplied = {step.change, step.index, step.to, forwards, step.whole ? step.whole->origin : std::vector<int>()};
    m_changedWithoutStep = false;
}

size_t NoteHistory::stepBytes(const Step &step)
{
    size_t bytes = sizeof(Step) + bytesOf(step.held) + step.lines.heldBytes();
    for (const ChangedLine &changed : step.changed)
        bytes += sizeof(ChangedLine) + changed.text.size();
    if (step.editorText)
        bytes += bytesOf(*step.editorText);
    if (step.whole)
        bytes += sizeof(Step::Whole) + bytesOf(step.whole->note) + step.whole->origin.size() * sizeof(int);
    return bytes;
}

int NoteHistory::whereNow(int index) const
{
    const Applied &last = m_lastApplied;
    if (index == -1)
        return -1;
    switch (last.change) {
    case Change::Lines:
    case Change::Name:
    case Change::InPlace:
        return index;
    case Change::Insert:
    case Change::Remove:
        if (last.forwards == (last.change == Change::Insert))
            return index >= last.index ? index + 1 : index;
        if (index == last.index)
            return -1;
        return index > last.index ? index - 1 : index;
    case Change::Move:
        return last.forwards ? indexAfterMove(index, last.index, last.to) : indexAfterMove(index, last.to, last.index);
    case Change::Whole:
        if (!last.forwards)
            return size_t(index) < last.origin.size() ? last.origin[size_t(index)] : -1;
        const auto found = std::find(last.origin.begin(), last.origin.end(), index);
        return found == last.origin.end() ? -1 : int(found - last.origin.begin());
    }
    return index;
}

void NoteHistory::apply(Step &step, SectionList &sections, bool forwards)
{
    if (step.change == Change::Whole) {
        // Its own mirror too: the note and the step trade notes.
        std::swap(sections, step.whole->note);
        return;
    }
    if (step.change == Change::InPlace) {
        // Its own mirror: each line trades texts with the step.
        for (ChangedLine &changed : step.changed)
            std::swap(sections[size_t(changed.section)].Lines[changed.line], changed.text);
        return;
    }
    const auto at = sections.begin() + step.index;
    switch (step.change) {
    case Change::Lines: {
        const auto begin = at->Lines.begin() + std::ptrdiff_t(step.first);
        const auto end = begin + std::ptrdiff_t(step.count);
        LinesPatch out;
        Lines in = applyPatch(step.lines, begin, end, out);
        const auto gap = at->Lines.erase(begin, end);
        at->Lines.insert(gap, std::make_move_iterator(in.begin()), std::make_move_iterator(in.end()));
        step.count = in.size();
        step.lines = std::move(out);
        break;
    }
    case Change::Name:
        std::swap(at->Name, step.held.Name);
        break;
    case Change::Insert:
    case Change::Remove:
        // Inserting forwards is removing backwards, and the other way round.
        if (forwards == (step.change == Change::Insert)) {
            sections.insert(at, std::move(step.held));
            step.held = TSection();
        } else {
            step.held = std::move(*at);
            sections.erase(at);
        }
        break;
    case Change::InPlace: // taken above
    case Change::Whole:
        break;
    case Change::Move:
        if (forwards)
            moveSectionWithin(sections, step.index, step.to);
        else
            moveSectionWithin(sections, step.to, step.index);
        break;
    }
}

} // namespace quillary
