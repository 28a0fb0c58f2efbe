// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notebase.h"
#include "document/notehistory.h"
#include "document/notemerge.h"
#include "document/notereplace.h"
#include "document/prompts.h"
#include "document/section.h"
#include "document/snapshotfile.h"
#include "fileio/fileidentity.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillary {

class NoteView;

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
    // Work a close or a reload would lose: unsaved changes or unaccepted text.
    bool hasUnsavedWork() const { return !isSaved() || !m_isAccepted; }
    const NoteHistory &history() const { return m_history; }
    // The section whose text the editor holds, as loaded or as accepted
    // last; -1 when it holds none. Not the active section: a single click
    // moves the selection but loads nothing.
    int loadedSection() const { return m_loadedSection; }

    // Start a new note, or open one, in place of the note; nothing is asked.
    void newDocument();
    void openDocument(const std::string &path);
    // The same for the user's commands: whatever the replaced note would lose
    // is offered first, as closing does; Cancel changes nothing.
    void newDocumentAfterAsking();
    void openDocumentAfterAsking(const std::string &path);
    void openDocumentWithDialog();

    // Shows section `index` in the editor; nothing is asked.
    void loadSection(int index);
    // The same for the user's commands: text in the editor that is not
    // accepted is offered first. Yes accepts it into the section it came
    // from, No drops it, and Cancel changes nothing, the selection going
    // back to the section shown; false then.
    bool loadSectionAfterAsking(int index);
    // Selects section `index` and loads it after asking, as moving to a match
    // found there does.
    bool goToSection(int index);

    void acceptSection();
    // Appends a new section and loads it, offering unaccepted text first.
    void newSection();
    // Removes section `index`. The editor keeps its text unless it held that
    // section; then its unaccepted text goes with the step, so that undo
    // brings back both.
    void deleteSection(int index);
    void deleteActiveSection();
    void renameActiveSection();
    void insertDateTime();
    // Section `from` moves to stand at `to` and is the active one afterwards.
    void moveSection(int from, int to);
    void moveActiveSectionUp();
    void moveActiveSectionDown();
    // Take back or redo the last change to the sections (accept, new section,
    // delete, rename, move); the editor keeps what it holds, except that a
    // deleted section comes back with the unaccepted text it had.
    void undo();
    void redo();
    // Replaces every match in the sections' lines, as one step to undo;
    // the editor's text stands for the loaded section, whose lines are
    // left to the editor's own replace. The note is unsaved if any changed;
    // the counts are returned, the lines' old texts kept by the history.
    NoteReplaceResult replaceAll(const TextSearcher &searcher, std::string_view replacement);
    void freeSections();

    // False when the note's own file was changed by another program and the
    // user chose to keep that file, or to merge it into the note
    // (mergeFromFile): nothing was written.
    bool saveDocument(const std::string &path);
    // Writes the note to a file chosen in the save dialog. A note bound to a
    // file stays bound to it: the chosen one receives a copy. A note without
    // one becomes bound to the chosen file. True when the note was written,
    // false when the dialog was cancelled or the user kept a file another
    // program changed.
    bool saveDocumentAs();
    // Writes the note to its own file, or through the save dialog when it has
    // none. True when the note was written, false when it was not.
    bool save();

    // When Yes to accepting the editor's text takes effect: at once, as
    // closing has always done, or only once the last question is answered,
    // so that a Cancel anywhere leaves everything as it was.
    enum class AcceptAnswer { AtOnce, AfterLastQuestion };
    // Offers to accept the editor's text, then to save the note, as closing
    // asks before the note goes. True when the note may go.
    bool offerToKeepWork(AcceptAnswer acceptAnswer = AcceptAnswer::AtOnce);

    // The editor's text changed: it no longer matches what was accepted.
    void editorChanged();

    // Whether the note's file is no longer as the note last opened or saved
    // it: another program changed, replaced or deleted it. A save over it asks.
    bool fileChangedOnDisk() const;
    // The same, leaving out a change the user chose to ignore as it is now.
    bool fileChangeToTell() const;
    // Whether the note's file can still be reached, say after such a change.
    bool fileIsThere() const;
    // The user has seen the change and chose not to reload: it is not told
    // again until the file changes once more, yet a save still asks.
    void ignoreDiskChange();
    // Opens the note's file again, after asking when that loses changes.
    void reloadFromDisk();

    // Where a note merged into this one comes from: the note's own file,
    // changed by another program, or a copy of it that a sync engine left
    // beside it when two machines changed it at once (conflictcopies.h).
    enum class MergeSource { OwnFile, ConflictCopy };
    // Merges the note in `path` into this one, three-way against the note's
    // file as this note last read or wrote it where that is known, else
    // two-way (notemerge.h). The editor's unaccepted text first goes into
    // its section, as an accept would, so that it is ours' version of it.
    // The merged note replaces the sections as one step to undo, which also
    // brings back the editor's text; the note is unsaved, and the view hears
    // which sections conflict. From the own file, the note knows that file
    // as read now: a save writes over it without asking, and a later change
    // merges against it. A conflict copy leaves what the note knows of its
    // own file as it was.
    std::vector<NoteConflict> mergeFromFile(const std::string &path, MergeSource source);
    // Replaces the note with one kept from a run that ended unsaved: its
    // sections, file, selection and editor as they were, marked unsaved.
    // What the replaced note would lose is offered first; false on Cancel.
    bool recover(NoteSnapshot snapshot);

private:
    // Shows the sections as a step of the history left them.
    void showRestored(std::optional<int> selected);
    void setLoadedSection(int index);
    // Whether the editor holds text that is not accepted and would be lost
    // if it were replaced.
    bool holdsUnacceptedText() const;
    // Asks whether to accept the editor's text when it holds unaccepted text.
    std::optional<Answer> askToAccept() const;
    // Copies the editor's text into section `index`; nothing for -1.
    void acceptInto(int index);
    // The section the editor's text belongs to: the loaded one, else the active one.
    int sectionOfEditor() const;
    // Offers unaccepted text before it is replaced: Yes accepts it into its
    // own section. False when the user cancels.
    bool offerToAcceptBeforeLoad();
    std::optional<std::vector<std::string>> unacceptedTextOf(int index) const;

    NoteView &m_view;
    Prompts &m_prompts;
    Clock m_dateTimeStamp;

    SectionList m_sections;
    std::string m_currentFileName;
    NoteHistory m_history;
    bool m_isAccepted = false;
    // The note's file as the note last read or wrote it.
    FileIdentity m_fileIdentity;
    // The file as it was when the user ignored its change.
    std::optional<FileIdentity> m_ignoredChange;
    // The note's file as the note last read or wrote it, for a merge with
    // another program's change; unknown after New and Recover.
    NoteBase m_base;

    bool mayOverwriteOwnFile();
    // Takes `identity` as the file's state that is no change, and tells the view.
    void rememberFileIdentity(FileIdentity identity);
    int m_loadedSection = -1;
};

} // namespace quillary
