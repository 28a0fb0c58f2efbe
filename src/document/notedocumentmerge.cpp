// SPDX-License-Identifier: GPL-3.0-or-later
// NoteDocument's merge of another version of the note into it.
#include "document/notedocument.h"

#include "document/filesteps.h"
#include "document/notefileio.h"
#include "document/noteview.h"

#include <algorithm>
#include <utility>

namespace quillary {

namespace {

// Where each merged section stood in ours, -1 for none.
std::vector<int> originOf(const std::vector<std::size_t> &fromOurs)
{
    std::vector<int> origin;
    origin.reserve(fromOurs.size());
    for (const std::size_t index : fromOurs)
        origin.push_back(index == kNoSection ? -1 : int(index));
    return origin;
}

int whereNow(const std::vector<int> &origin, int before)
{
    if (before == -1)
        return -1;
    const auto found = std::find(origin.begin(), origin.end(), before);
    return found == origin.end() ? -1 : int(found - origin.begin());
}

} // namespace

std::vector<NoteConflict> NoteDocument::mergeFromFile(const std::string &path, MergeSource source)
{
    const bool ownFile = source == MergeSource::OwnFile;
    FileIdentity identity;
    SectionList theirs;
    {
        const FileSteps steps(m_view, NoteView::FileStep::Reading, path);
        theirs = readNoteFile(path, steps.progress(), &identity);
    }
    const std::optional<SectionList> base = m_base.sections();

    // The editor's unaccepted text is ours' version of its section, as F4
    // would make it: left out, the user's typing would be in neither side.
    const bool accepting = !m_isAccepted;
    const int editorSection = accepting ? sectionOfEditor() : m_loadedSection;
    SectionList ours = m_sections;
    std::vector<std::string> editorLines;
    if (accepting && editorSection != -1)
        ours.at(size_t(editorSection)).Lines = editorLines = m_view.editorLines();
    else if (editorSection != -1)
        editorLines = m_sections.at(size_t(editorSection)).Lines;
    NoteMerge merge = mergeNotes(base ? &*base : nullptr, std::move(ours), std::move(theirs));

    std::vector<int> origin = originOf(merge.fromOurs);
    const int selectedBefore = m_view.selectedIndex();
    const int selectedAfter = whereNow(origin, selectedBefore);
    const int editorSectionAfter = whereNow(origin, editorSection);
    // The editor shows the merged version of its section when that differs;
    // undo brings back whatever it showed before.
    const bool reloadEditor =
        editorSectionAfter != -1 && merge.sections.at(size_t(editorSectionAfter)).Lines != editorLines;
    std::optional<std::vector<std::string>> editorTextBefore;
    if ((accepting && editorSection != -1) || reloadEditor)
        editorTextBefore = m_view.editorText();
    SectionList previous = std::exchange(m_sections, std::move(merge.sections));
    m_history.replaced(std::move(previous), std::move(origin), selectedBefore, selectedAfter,
                       std::move(editorTextBefore), editorSection);
    if (ownFile) {
        // The file's states before are not the note's: none is saved now.
        m_history.forgetSavedState();
        rememberFileIdentity(std::move(identity));
        m_base.take(path, m_fileIdentity);
    }
    m_view.sectionsReset(m_sections, selectedAfter);
    if (reloadEditor)
        m_view.editorLoaded(m_sections.at(size_t(editorSectionAfter)).Lines);
    if (editorSection != -1) {
        setLoadedSection(editorSectionAfter);
        m_isAccepted = true;
    }
    m_view.noteMerged(path, merge.conflicts);
    m_view.stateChanged();
    return merge.conflicts;
}

} // namespace quillary
