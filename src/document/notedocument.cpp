// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notedocument.h"

#include "document/filesteps.h"
#include "document/notefileio.h"
#include "document/noteview.h"
#include "document/prompts.h"
#include "document/sectionmove.h"

#include <new>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillary {

namespace {

// An accept of this many lines frees about as many small blocks.
constexpr size_t kManyLines = 100000;

// glibc keeps the pages of small freed blocks that lie among blocks in use;
// after a big text is dropped, they go back to the system at once.
void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

const char kAcceptQuestion[] = "Changes was not accepted. Do you want to accept changes?";

} // namespace

NoteDocument::NoteDocument(NoteView &view, Prompts &prompts, Clock dateTimeStamp)
    : m_view(view)
    , m_prompts(prompts)
    , m_dateTimeStamp(std::move(dateTimeStamp))
    , m_history(m_sections)
{
}

void NoteDocument::newDocument()
{
    m_currentFileName.clear();
    rememberFileIdentity({});
    m_base.forget();
    m_sections.clear();
    m_sections.push_back(TSection{m_dateTimeStamp(), {}});
    m_view.sectionsReset(m_sections, 0);
    m_history.reset();
    m_isAccepted = true;
    loadSection(0);
    m_view.stateChanged();
}

void NoteDocument::newDocumentAfterAsking()
{
    if (offerToKeepWork(AcceptAnswer::AfterLastQuestion))
        newDocument();
}

void NoteDocument::openDocumentAfterAsking(const std::string &path)
{
    if (offerToKeepWork(AcceptAnswer::AfterLastQuestion))
        openDocument(path);
}

void NoteDocument::loadSection(int index)
{
    if (index == -1)
        return;
    m_view.editorLoaded(m_sections.at(size_t(index)).Lines);
    setLoadedSection(index);
    m_isAccepted = true;
    m_view.stateChanged();
}

bool NoteDocument::loadSectionAfterAsking(int index)
{
    if (index == -1)
        return true;
    if (!offerToAcceptBeforeLoad()) {
        if (m_loadedSection != -1)
            m_view.sectionSelected(m_loadedSection);
        return false;
    }
    loadSection(index);
    return true;
}

bool NoteDocument::goToSection(int index)
{
    if (!offerToAcceptBeforeLoad())
        return false;
    m_view.sectionSelected(index);
    loadSection(index);
    return true;
}

void NoteDocument::acceptSection()
{
    acceptInto(m_view.selectedIndex());
}

void NoteDocument::acceptInto(int index)
{
    if (index == -1)
        return;
    const int selectedBefore = m_view.selectedIndex();
    std::vector<std::string> lines = m_view.editorLines();
    std::vector<std::string> &sectionLines = m_sections.at(size_t(index)).Lines;
    // Accepting the same lines again leaves nothing to undo, but still counts as a change.
    if (lines == sectionLines) {
        m_history.changedWithoutStep();
    } else {
        const bool many = sectionLines.size() >= kManyLines;
        // The step keeps what differs; the rest of the old lines is freed.
        m_history.linesReplaced(index, std::exchange(sectionLines, std::move(lines)), selectedBefore);
        m_view.sectionLinesReplaced(index);
        if (many)
            returnFreedMemory();
    }
    setLoadedSection(index);
    m_isAccepted = true;
    m_view.stateChanged();
}

void NoteDocument::newSection()
{
    if (!offerToAcceptBeforeLoad())
        return;
    const int selectedBefore = m_view.selectedIndex();
    m_sections.push_back(TSection{m_dateTimeStamp(), {}});
    const int last = int(m_sections.size()) - 1;
    m_view.sectionInserted(last, m_sections.back().Name);
    m_view.sectionSelected(last);
    m_history.inserted(last, selectedBefore);
    loadSection(last);
    m_view.stateChanged();
}

void NoteDocument::deleteSection(int index)
{
    const int selectedBefore = m_view.selectedIndex();
    TSection removed = std::move(m_sections.at(size_t(index)));
    m_sections.erase(m_sections.begin() + index);
    m_view.sectionRemoved(index);
    m_history.removed(index, std::move(removed), selectedBefore, unacceptedTextOf(index));
    // The editor's text belongs to no section now, or to one that moved up;
    // with no section loaded nor active the view empties the editor.
    if (m_loadedSection == index)
        setLoadedSection(-1);
    else if (m_loadedSection > index)
        setLoadedSection(m_loadedSection - 1);
    m_view.stateChanged();
}

void NoteDocument::deleteActiveSection()
{
    if (m_view.selectedIndex() == -1)
        return;
    if (!m_prompts.askYesNo("Are you sure you want to delete active section?", kQuestionCaption))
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
        m_prompts.askText(kQuestionCaption, "Enter new name for active section", section.Name);
    // Cancel and an unchanged name change nothing.
    if (!answer || *answer == section.Name)
        return;
    std::string previous = std::exchange(section.Name, *answer);
    m_history.renamed(index, std::move(previous), index);
    m_view.sectionRenamed(index, section.Name);
    m_view.stateChanged();
}

void NoteDocument::insertDateTime()
{
    m_view.lineAppended(m_dateTimeStamp());
    m_view.stateChanged();
}

void NoteDocument::moveSection(int from, int to)
{
    const int count = int(m_sections.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    const int selectedBefore = m_view.selectedIndex();
    moveSectionWithin(m_sections, from, to);
    m_history.moved(from, to, selectedBefore);
    m_view.sectionMoved(from, to);
    setLoadedSection(indexAfterMove(m_loadedSection, from, to));
    m_view.stateChanged();
}

void NoteDocument::moveActiveSectionUp()
{
    const int index = m_view.selectedIndex();
    if (index > 0)
        moveSection(index, index - 1);
}

void NoteDocument::moveActiveSectionDown()
{
    const int index = m_view.selectedIndex();
    if (index != -1)
        moveSection(index, index + 1);
}

void NoteDocument::undo()
{
    // A deleted section's text coming back replaces what the editor holds.
    std::optional<Answer> answer;
    if (m_history.undoReturnsEditorText()) {
        answer = askToAccept();
        if (answer == Answer::Cancel)
            return;
    }
    showRestored(m_history.undo(m_sections));
    if (answer == Answer::Yes)
        acceptInto(sectionOfEditor());
    if (std::optional<NoteHistory::ReturnedText> returned = m_history.takeReturnedText()) {
        m_view.editorRestored(returned->lines);
        setLoadedSection(returned->section);
        // Text that was accepted before is accepted again.
        m_isAccepted = returned->section != -1 && m_sections.at(size_t(returned->section)).Lines == returned->lines;
        m_view.stateChanged();
    }
}

void NoteDocument::redo()
{
    showRestored(m_history.redo(m_sections, [this](int index) { return unacceptedTextOf(index); }));
}

NoteReplaceResult NoteDocument::replaceAll(const TextSearcher &searcher, std::string_view replacement)
{
    NoteReplaceResult result = replaceInSections(m_sections, m_loadedSection, searcher, replacement);
    if (result.count == 0)
        return result;
    m_history.linesChanged(std::exchange(result.previous, {}), m_view.selectedIndex());
    for (std::size_t index = 0; index < result.countPerSection.size(); ++index) {
        if (result.countPerSection[index] > 0)
            m_view.sectionLinesReplaced(int(index));
    }
    m_view.stateChanged();
    return result;
}

void NoteDocument::showRestored(std::optional<int> selected)
{
    if (!selected)
        return;
    m_view.sectionsReset(m_sections, *selected);
    // The editor keeps its text; the section it came from may stand elsewhere now.
    setLoadedSection(m_history.whereNow(m_loadedSection));
    m_view.stateChanged();
}

void NoteDocument::freeSections()
{
    m_history.forgetSteps();
    m_sections.clear();
    m_view.editorCleared();
    m_view.sectionsReset(m_sections, -1);
    setLoadedSection(-1);
}

bool NoteDocument::saveDocument(const std::string &path)
{
    const bool ownFile =
        !m_currentFileName.empty() && (path == m_currentFileName || isSameFile(path, m_currentFileName));
    if (ownFile && !mayOverwriteOwnFile())
        return false;
    ContentHash written;
    {
        const FileSteps steps(m_view, NoteView::FileStep::Saving, path);
        written = saveNoteFile(path, m_sections, steps.progress());
    }
    if (m_currentFileName.empty()) {
        // A note without a file becomes the file it was first written to.
        m_currentFileName = path;
    } else if (!ownFile) {
        // A copy: the note's own file still lacks what is unsaved.
        m_view.noteFileUsed(path);
        return true;
    }
    m_history.markSaved();
    // Our own write is no change by another program, and the base of a later merge.
    rememberFileIdentity(identifyWrittenFile(m_currentFileName, written));
    m_base.take(m_currentFileName, m_fileIdentity);
    m_view.stateChanged();
    m_view.noteFileUsed(path);
    return true;
}

bool NoteDocument::saveDocumentAs()
{
    const std::optional<std::string> path = m_prompts.saveFileName();
    if (!path)
        return false;
    return saveDocument(*path);
}

bool NoteDocument::save()
{
    if (m_currentFileName.empty())
        return saveDocumentAs();
    return saveDocument(m_currentFileName);
}

void NoteDocument::openDocument(const std::string &path)
{
    // Read and parse everything first, so that a failure leaves the open
    // note exactly as it was.
    FileSteps steps(m_view, NoteView::FileStep::Reading, path);
    FileIdentity identity;
    m_sections = readNoteFile(path, steps.progress(), &identity);
    m_currentFileName = path;
    rememberFileIdentity(std::move(identity));
    m_base.take(path, m_fileIdentity);
    steps.next(NoteView::FileStep::Showing);
    try {
        if (m_sections.empty()) {
            m_view.editorCleared();
            m_view.sectionsReset(m_sections, -1);
            setLoadedSection(-1);
        } else {
            m_view.sectionsReset(m_sections, 0);
            loadSection(0);
        }
    } catch (const std::bad_alloc &) {
        steps.abandon();
        throw;
    }
    m_history.reset();
    m_view.stateChanged();
    m_view.noteFileUsed(path);
}

void NoteDocument::openDocumentWithDialog()
{
    // Asked before the dialog, so that a save the answer calls for comes first.
    if (!offerToKeepWork(AcceptAnswer::AfterLastQuestion))
        return;
    if (const std::optional<std::string> path = m_prompts.openFileName())
        openDocument(*path);
}

bool NoteDocument::holdsUnacceptedText() const
{
    return !m_isAccepted && !m_view.editorIsEmpty();
}

std::optional<Answer> NoteDocument::askToAccept() const
{
    if (!holdsUnacceptedText())
        return std::nullopt;
    return m_prompts.askYesNoCancel(kAcceptQuestion, kQuestionCaption);
}

int NoteDocument::sectionOfEditor() const
{
    return m_loadedSection != -1 ? m_loadedSection : m_view.selectedIndex();
}

bool NoteDocument::offerToAcceptBeforeLoad()
{
    const std::optional<Answer> answer = askToAccept();
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::Yes)
        acceptInto(sectionOfEditor());
    return true;
}

std::optional<std::vector<std::string>> NoteDocument::unacceptedTextOf(int index) const
{
    if (index != m_loadedSection || !holdsUnacceptedText())
        return std::nullopt;
    return m_view.editorText();
}

bool NoteDocument::offerToKeepWork(AcceptAnswer acceptAnswer)
{
    // As closing has always asked: whenever the text is not accepted, and
    // into the active section.
    std::optional<Answer> accept;
    if (!m_isAccepted) {
        accept = m_prompts.askYesNoCancel(kAcceptQuestion, kQuestionCaption);
        if (accept == Answer::Cancel)
            return false;
    }
    const bool accepting = accept == Answer::Yes && m_view.selectedIndex() != -1;
    if (accepting && acceptAnswer == AcceptAnswer::AtOnce)
        acceptSection();
    if (isSaved() && !accepting)
        return true;
    const std::string fileName = m_currentFileName.empty() ? "Noname.qlet" : m_currentFileName;
    const Answer save =
        m_prompts.askYesNoCancel(fileName + " was changed. Do you want to save changes?", kQuestionCaption);
    if (save != Answer::Yes)
        return save == Answer::No;
    const std::optional<std::string> path =
        m_currentFileName.empty() ? m_prompts.saveFileName() : std::optional<std::string>(m_currentFileName);
    // Going on after a cancelled save dialog would lose the note the user asked to keep.
    if (!path)
        return false;
    if (accepting && acceptAnswer == AcceptAnswer::AfterLastQuestion)
        acceptSection();
    return saveDocument(*path);
}

void NoteDocument::setLoadedSection(int index)
{
    m_loadedSection = index;
    m_view.loadedSectionChanged(index);
}

void NoteDocument::editorChanged()
{
    m_isAccepted = false;
    m_view.stateChanged();
}

bool NoteDocument::fileChangedOnDisk() const
{
    return !m_currentFileName.empty() && fileChangedSince(m_fileIdentity, m_currentFileName);
}

bool NoteDocument::fileChangeToTell() const
{
    return fileChangedOnDisk() && (!m_ignoredChange || fileChangedSince(*m_ignoredChange, m_currentFileName));
}

bool NoteDocument::fileIsThere() const
{
    return !m_currentFileName.empty() && fileExists(m_currentFileName);
}

void NoteDocument::ignoreDiskChange()
{
    if (!m_currentFileName.empty())
        m_ignoredChange = identifyFile(m_currentFileName);
    m_view.fileStateKnown();
}

void NoteDocument::reloadFromDisk()
{
    if (m_currentFileName.empty())
        return;
    const std::string path = m_currentFileName;
    if (hasUnsavedWork()
        && !m_prompts.askYesNoDefaultNo("Reload " + path + " and lose your unsaved changes?", kQuestionCaption))
        return;
    openDocument(path);
}

bool NoteDocument::mayOverwriteOwnFile()
{
    if (!fileChangedOnDisk())
        return true;
    const std::string question =
        m_currentFileName + " was changed by another program since it was opened. Overwrite it?";
    // A deleted file is asked about too: a sync client or the user may have
    // removed it on purpose, and writing would bring it back. It has nothing to merge.
    if (!fileIsThere())
        return m_prompts.askYesNoDefaultNo(question, kQuestionCaption);
    switch (m_prompts.askYesNoMerge(question, kQuestionCaption)) {
    case OverwriteAnswer::Yes:
        return true;
    case OverwriteAnswer::No:
        return false;
    case OverwriteAnswer::Merge:
        // Merged instead of written: the user saves the merged note next.
        mergeFromFile(m_currentFileName, MergeSource::OwnFile);
        return false;
    }
    return false;
}

void NoteDocument::rememberFileIdentity(FileIdentity identity)
{
    m_fileIdentity = std::move(identity);
    m_ignoredChange.reset();
    m_view.fileStateKnown();
}

bool NoteDocument::recover(NoteSnapshot snapshot)
{
    if (!offerToKeepWork(AcceptAnswer::AfterLastQuestion))
        return false;
    m_sections = std::move(snapshot.sections);
    m_currentFileName = snapshot.state.fileName;
    m_view.sectionsReset(m_sections, snapshot.state.selectedSection);
    setLoadedSection(snapshot.state.loadedSection);
    m_view.editorRestored(snapshot.state.editorText);
    // Whatever it was then, the note now differs from its file, and none
    // of this run's steps can be undone into it.
    m_history.resetUnsaved();
    // What the file held when the snapshot's note last read or wrote it is not kept.
    m_base.forget();
    rememberFileIdentity(m_currentFileName.empty() ? FileIdentity() : identifyFile(m_currentFileName));
    m_isAccepted = snapshot.state.isAccepted;
    m_view.stateChanged();
    return true;
}

} // namespace quillary
