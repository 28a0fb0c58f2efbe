#include "document/notedocument.h"

#include "document/notefileio.h"
#include "document/noteview.h"
#include "document/prompts.h"

namespace quillary {

namespace {
const char questionCaption[] = "Quillex";
}

NoteDocument::NoteDocument(NoteView &view, Prompts &prompts, Clock dateTimeStamp)
    : m_view(view)
    , m_prompts(prompts)
    , m_dateTimeStamp(std::move(dateTimeStamp))
{
}

void NoteDocument::newDocument()
{
    m_currentFileName.clear();
    m_sections.clear();
    m_sections.push_back(TSection{m_dateTimeStamp(), {}});
    m_view.sectionsReset(m_sections, 0);
    m_isSaved = true;
    m_isAccepted = true;
    loadSection(0);
    m_view.stateChanged();
}

void NoteDocument::loadSection(int index)
{
    if (index == -1)
        return;
    m_view.editorLoaded(m_sections.at(size_t(index)).Lines);
    m_loadedSection.loaded(index);
    m_isAccepted = true;
    m_view.stateChanged();
}

void NoteDocument::acceptSection()
{
    const int index = m_view.selectedIndex();
    if (index == -1)
        return;
    m_sections.at(size_t(index)).Lines = m_view.editorLines();
    m_isAccepted = true;
    m_isSaved = false;
    m_view.stateChanged();
}

void NoteDocument::newSection()
{
    m_sections.push_back(TSection{m_dateTimeStamp(), {}});
    const int last = int(m_sections.size()) - 1;
    m_view.sectionInserted(last, m_sections.back().Name);
    m_view.sectionSelected(last);
    m_isSaved = false;
    loadSection(last);
    m_view.stateChanged();
}

void NoteDocument::deleteSection(int index)
{
    m_sections.erase(m_sections.begin() + index);
    m_loadedSection.removed(index);
    m_view.sectionRemoved(index);
    m_isSaved = false;
    m_view.stateChanged();
}

void NoteDocument::deleteActiveSection()
{
    if (m_view.selectedIndex() == -1)
        return;
    if (!m_prompts.askYesNo("Are you sure you want to delete active section?", questionCaption))
        return;
    const int index = m_view.selectedIndex(); // the selection as it is after the question
    if (index != -1)
        deleteSection(index);
}

void NoteDocument::renameActiveSection()
{
    const int index = m_view.selectedIndex();
    if (index == -1)
        return;
    TSection &section = m_sections.at(size_t(index));
    const std::optional<std::string> answer =
        m_prompts.askText(questionCaption, "Enter new name for active section", section.Name);
    if (!answer)
        return;
    section.Name = *answer;
    // Deliberately no refresh: the caption keeps the old name until the next one.
    m_view.sectionRenamed(index, section.Name);
}

void NoteDocument::insertDateTime()
{
    m_view.lineAppended(m_dateTimeStamp());
    m_view.stateChanged();
}

void NoteDocument::freeSections()
{
    m_sections.clear();
    m_loadedSection.clear();
    m_view.editorCleared();
    m_view.sectionsReset(m_sections, -1);
}

void NoteDocument::saveDocument(const std::string &path)
{
    saveNoteFile(path, m_sections);
    m_isSaved = true;
    m_view.stateChanged();
}

bool NoteDocument::saveDocumentAs()
{
    const std::optional<std::string> path = m_prompts.saveFileName();
    if (!path)
        return false;
    // The note stays bound to its own file: Save As writes a copy.
    saveDocument(*path);
    return true;
}

bool NoteDocument::save()
{
    if (m_currentFileName.empty())
        return saveDocumentAs();
    saveDocument(m_currentFileName);
    return true;
}

void NoteDocument::openDocument(const std::string &path)
{
    // Read and parse everything first, so that a failure leaves the open
    // note exactly as it was.
    m_sections = readNoteFile(path);
    m_currentFileName = path;
    if (m_sections.empty()) {
        m_loadedSection.clear();
        m_view.editorCleared();
        m_view.sectionsReset(m_sections, -1);
    } else {
        m_view.sectionsReset(m_sections, 0);
        loadSection(0);
    }
    m_isSaved = true;
    m_view.stateChanged();
}

void NoteDocument::openDocumentWithDialog()
{
    if (const std::optional<std::string> path = m_prompts.openFileName())
        openDocument(*path);
}

bool NoteDocument::confirmClose()
{
    if (!m_isAccepted) {
        switch (m_prompts.askYesNoCancel("Changes was not accepted. Do you want to accept changes?",
                                         questionCaption)) {
        case Answer::Cancel:
            return false;
        case Answer::Yes:
            acceptSection();
            break;
        case Answer::No:
            break;
        }
    }
    if (m_isSaved)
        return true;
    const std::string fileName = m_currentFileName.empty() ? "Noname.qlet" : m_currentFileName;
    switch (m_prompts.askYesNoCancel(fileName + " was changed. Do you want to save changes?", questionCaption)) {
    case Answer::Cancel:
        return false;
    case Answer::No:
        return true;
    case Answer::Yes:
        // Closing after a cancelled save dialog would lose the note the user asked to keep.
        return save();
    }
    return false;
}

void NoteDocument::editorChanged()
{
    m_isAccepted = false;
    m_view.stateChanged();
}

void NoteDocument::recover(const NoteSnapshot &snapshot)
{
    m_sections = snapshot.sections;
    m_currentFileName = snapshot.state.fileName;
    m_view.sectionsReset(m_sections, snapshot.state.selectedSection);
    m_loadedSection.loaded(snapshot.state.loadedSection);
    m_view.editorRestored(snapshot.state.editorText);
    // Whatever it was then, the note now differs from its file.
    m_isSaved = false;
    m_isAccepted = snapshot.state.isAccepted;
    m_view.stateChanged();
}

} // namespace quillary
