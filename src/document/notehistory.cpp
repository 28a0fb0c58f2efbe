#include "document/notehistory.h"

#include "document/sectionmove.h"

#include <utility>

namespace quillary {

void NoteHistory::clearSteps()
{
    m_steps.clear();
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
    record({Change::Lines, index, index, TSection{{}, std::move(previousLines)}, selectedBefore, index});
}

void NoteHistory::renamed(int index, std::string previousName, int selectedBefore)
{
    record({Change::Name, index, index, TSection{std::move(previousName), {}}, selectedBefore, index});
}

void NoteHistory::inserted(int index, int selectedBefore)
{
    record({Change::Insert, index, index, {}, selectedBefore, index});
}

void NoteHistory::removed(int index, TSection section, int selectedBefore)
{
    record({Change::Remove, index, index, std::move(section), selectedBefore, -1});
}

void NoteHistory::moved(int from, int to, int selectedBefore)
{
    record({Change::Move, from, to, {}, selectedBefore, to});
}

void NoteHistory::record(Step step)
{
    m_steps.resize(m_position);
    // The saved state was among the steps just dropped: it cannot come back.
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_steps.push_back(std::move(step));
    ++m_position;
    m_changedWithoutStep = false;
}

std::optional<int> NoteHistory::undo(SectionList &sections)
{
    if (m_position == 0)
        return std::nullopt;
    Step &step = m_steps[--m_position];
    take(step, sections, false);
    return step.selectedBefore;
}

std::optional<int> NoteHistory::redo(SectionList &sections)
{
    if (m_position == m_steps.size())
        return std::nullopt;
    Step &step = m_steps[m_position++];
    take(step, sections, true);
    return step.selectedAfter;
}

void NoteHistory::take(Step &step, SectionList &sections, bool forwards)
{
    apply(step, sections, forwards);
    m_lastApplied = {step.change, step.index, step.to, forwards};
    m_changedWithoutStep = false;
}

int NoteHistory::whereNow(int index) const
{
    const Applied &last = m_lastApplied;
    if (index == -1)
        return -1;
    switch (last.change) {
    case Change::Lines:
    case Change::Name:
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
    }
    return index;
}

void NoteHistory::apply(Step &step, SectionList &sections, bool forwards)
{
    const auto at = sections.begin() + step.index;
    switch (step.change) {
    case Change::Lines:
        std::swap(at->Lines, step.held.Lines);
        break;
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
    case Change::Move:
        if (forwards)
            moveSectionWithin(sections, step.index, step.to);
        else
            moveSectionWithin(sections, step.to, step.index);
        break;
    }
}

} // namespace quillary
