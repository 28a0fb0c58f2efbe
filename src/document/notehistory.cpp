#include "document/notehistory.h"

#include "document/sectionmove.h"

#include <utility>

namespace quillary {

void NoteHistory::reset()
{
    m_steps.clear();
    m_position = 0;
    m_savedAt = 0;
}

void NoteHistory::resetUnsaved()
{
    m_steps.clear();
    m_position = 0;
    m_savedAt.reset();
}

void NoteHistory::forgetSteps()
{
    const bool saved = isSaved();
    m_steps.clear();
    m_position = 0;
    m_savedAt = saved ? std::optional<size_t>(0) : std::nullopt;
}

void NoteHistory::markSaved()
{
    m_savedAt = m_position;
}

void NoteHistory::linesReplaced(int index, std::vector<std::string> previousLines, int selectedBefore)
{
    record({Change::Lines, index, index, TSection{{}, std::move(previousLines)}, {}, selectedBefore, index});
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

void NoteHistory::record(Step step)
{
    m_steps.resize(m_position);
    // The saved state was among the steps just dropped: it cannot come back.
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_steps.push_back(std::move(step));
    ++m_position;
}

std::optional<int> NoteHistory::undo(SectionList &sections)
{
    if (m_position == 0)
        return std::nullopt;
    Step &step = m_steps[--m_position];
    apply(step, sections, false);
    recordApplied(step, false);
    if (step.change == Change::Remove && step.editorText)
        m_returnedText = ReturnedText{step.index, *std::exchange(step.editorText, std::nullopt)};
    return step.selectedBefore;
}

std::optional<int> NoteHistory::redo(SectionList &sections, const EditorTextOf &editorTextOf)
{
    if (m_position == m_steps.size())
        return std::nullopt;
    Step &step = m_steps[m_position++];
    if (step.change == Change::Remove && editorTextOf)
        step.editorText = editorTextOf(step.index);
    apply(step, sections, true);
    recordApplied(step, true);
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

void NoteHistory::recordApplied(const Step &step, bool forwards)
{
    m_lastApplied = {step.change, step.index, step.to, forwards};
    m_returnedText.reset();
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
