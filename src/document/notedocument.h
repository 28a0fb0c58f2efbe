#pragma once

#include "document/loadedsection.h"
#include "document/section.h"
#include "document/snapshotfile.h"

#include <functional>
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
    bool isSaved() const { return m_isSaved; }
    bool isAccepted() const { return m_isAccepted; }
    // The section the editor's text was loaded from, -1 for none.
    int loadedSection() const { return m_loadedSection.index(); }

    void newDocument();
    void loadSection(int index);
    void acceptSection();
    void newSection();
    void deleteSection(int index);
    void deleteActiveSection();
    void renameActiveSection();
    void insertDateTime();
    void freeSections();

    void saveDocument(const std::string &path);
    // True when the note was written, false when the dialog was cancelled.
    bool saveDocumentAs();
    // Writes the note to its own file, or through the save dialog when it has
    // none. True when the note was written, false when the dialog was cancelled.
    bool save();
    void openDocument(const std::string &path);
    void openDocumentWithDialog();

    // Asked when the window is to close: offers to accept the editor's text
    // and to save the note. True when the window may close.
    bool confirmClose();

    // The editor's text changed: it no longer matches what was accepted.
    void editorChanged();

    // Replaces the note with one kept from a run that ended unsaved: its
    // sections, file, selection and editor as they were, marked unsaved.
    void recover(const NoteSnapshot &snapshot);

private:
    NoteView &m_view;
    Prompts &m_prompts;
    Clock m_dateTimeStamp;

    SectionList m_sections;
    std::string m_currentFileName;
    bool m_isSaved = false;
    bool m_isAccepted = false;
    LoadedSection m_loadedSection;
};

} // namespace quillary
