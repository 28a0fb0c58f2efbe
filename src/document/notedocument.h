#pragma once

#include "document/notehistory.h"
#include "document/section.h"
#include "document/snapshotfile.h"
#include "fileio/fileidentity.h"

#include <functional>
#include <optional>
#include <string>

namespace quillary {

class NoteView;
class Prompts;

// The one open note: its sections, the file it is bound to, and whether it
// is saved and whether the editor's text is accepted. Every change of the
// note goes through the operations below, which tell the view what happened.
class NoteDocument
{
public:
    using Clock = std::function<std::string()>;

    NoteDocument(NoteView &view, Prompts &prompts, Clock dateTimeStamp);

    const SectionList &sections() const { return m_sections; }
    const std::string &currentFileName() const { return m_currentFileName; }
    bool isSaved() const { return m_history.isSaved(); }
    bool isAccepted() const { return m_isAccepted; }
    const NoteHistory &history() const { return m_history; }
    // The section whose text the editor holds, as loaded or as accepted
    // last; -1 when it holds none. Not the active section: a single click
    // moves the selection but loads nothing.
    int loadedSection() const { return m_loadedSection; }

    void newDocument();
    void loadSection(int index);
    void acceptSection();
    void newSection();
    void deleteSection(int index);
    void deleteActiveSection();
    void renameActiveSection();
    void insertDateTime();
    // Section `from` moves to stand at `to` and is the active one afterwards.
    void moveSection(int from, int to);
    void moveActiveSectionUp();
    void moveActiveSectionDown();
    // Take back or redo the last change to the sections (accept, new section,
    // delete, rename, move); the editor keeps what it holds.
    void undo();
    void redo();
    void freeSections();

    // False when the note's own file was changed by another program and the
    // user chose to keep that file: nothing was written.
    bool saveDocument(const std::string &path);
    // True when the note was written, false when the dialog was cancelled or
    // the user kept a file another program changed.
    bool saveDocumentAs();
    // Writes the note to its own file, or through the save dialog when it has
    // none. True when the note was written, false when it was not.
    bool save();
    void openDocument(const std::string &path);
    void openDocumentWithDialog();

    // Asked when the window is to close: offers to accept the editor's text
    // and to save the note. True when the window may close.
    bool confirmClose();

    // Selects section `index` and loads it, as moving to a match found there
    // does. Text in the editor that is not accepted is offered first: Yes
    // accepts it into the active section, No drops it, and Cancel changes
    // nothing and gives false.
    bool goToSection(int index);

    // The editor's text changed: it no longer matches what was accepted.
    void editorChanged();

    // Whether the note's file is no longer as the note last opened or saved
    // it: another program changed, replaced or deleted it.
    bool fileChangedOnDisk() const;
    // The user knows of the change: the file as it is now counts as the
    // note's own, so the next save writes over it without asking.
    void ignoreDiskChange();
    // Opens the note's file again, after asking when that loses changes.
    void reloadFromDisk();
    // Replaces the note with one kept from a run that ended unsaved: its
    // sections, file, selection and editor as they were, marked unsaved.
    void recover(NoteSnapshot snapshot);

private:
    // Shows the sections as a step of the history left them.
    void showRestored(std::optional<int> selected);
    void setLoadedSection(int index);
    // Asks whether to accept the editor's text when it is not accepted, and
    // accepts it on Yes. False when the user cancels.
    bool offerToAccept();

    NoteView &m_view;
    Prompts &m_prompts;
    Clock m_dateTimeStamp;

    SectionList m_sections;
    std::string m_currentFileName;
    NoteHistory m_history;
    bool m_isAccepted = false;
    // The note's file as the note last read or wrote it.
    FileIdentity m_fileIdentity;

    bool mayOverwriteOwnFile();
    void rememberFileIdentity();
    int m_loadedSection = -1;
};

} // namespace quillary
