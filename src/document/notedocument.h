#pragma once

#include "document/section.h"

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
    // The section whose text the editor holds, as loaded or as accepted
    // last; -1 when it holds none.
    int editorSection() const { return m_editorSection; }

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

    // Selects section `index` and loads it, as moving to a match found there
    // does. Text in the editor that is not accepted is offered first: Yes
    // accepts it into the active section, No drops it, and Cancel changes
    // nothing and gives false.
    bool goToSection(int index);

    // The editor's text changed: it no longer matches what was accepted.
    void editorChanged();

private:
    // Asks whether to accept the editor's text when it is not accepted, and
    // accepts it on Yes. False when the user cancels.
    bool offerToAccept();

    NoteView &m_view;
    Prompts &m_prompts;
    Clock m_dateTimeStamp;

    SectionList m_sections;
    std::string m_currentFileName;
    bool m_isSaved = false;
    bool m_isAccepted = false;
    int m_editorSection = -1;
};

} // namespace quillary
