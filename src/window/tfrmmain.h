// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notedocument.h"
#include "document/noteview.h"
#include "document/prompts.h"
#include "placement/formstorage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QKeySequence;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;

namespace quillary {

class AppMenu;
class ChangedOnDiskBar;
class ConflictCopiesBar;
class DialogPrompts;
class FileProgress;
class FindBar;
class NoteEditor;
class NoteFileWatch;
class PaneSplitter;
class Prompts;
class RecentNotesMenu;
class NoticeBar;
class RecoveryBar;
class RecoveryKeeper;
class SectionListBox;
class StatusLine;
class ViewOptions;
class SpellingMenu;

struct WindowOptions {
    // The note file named on the command line; empty for a new note.
    std::string fileArgument;
    // Who answers the questions; real boxes when null.
    Prompts *prompts = nullptr;
    // Names new sections; the local date and time when null.
    NoteDocument::Clock dateTimeStamp;
    // Where the window placement is kept; when empty, "quillbox.ini" beside
    // the program, or in the user's configuration folder when the program is
    // installed (settingslocation.h; a folder refused there is reported, and
    // no settings are kept).
    std::string iniFileName;
    // The bin folder the program was built for: run from there, it is installed.
    std::string installedBinDir;
    // How long typing must pause before the note is kept for recovery;
    // negative: never kept.
    int recoveryDelayMs = 2000;
    // How long an open or a save runs before its progress shows.
    int progressDelayMs = 500;
    // The printer that printing and its dialogs use; one of the window's own when null.
    QPrinter *printer = nullptr;
};

// The one window: the section list, the editor and the toolbar, kept in
// step with the note. Each handler hands its event to one note operation.
class TfrmMain : public QWidget, public NoteView
{
    Q_OBJECT

public:
    explicit TfrmMain(const WindowOptions &options = WindowOptions());
    ~TfrmMain() override;

    NoteDocument &document() { return m_document; }
    // Equal to the caption after the first refresh; the error box's caption.
    QString applicationTitle() const { return m_applicationTitle; }
    // Keeps the note for recovery at once, when it has anything unsaved:
    // the program is about to end without asking. False when it had and
    // could not be kept.
    bool keepForRecoveryNow();
    // The program must end for lack of memory: keeps the note for recovery
    // where it can and says so on stderr and, where it still can, in a box.
    void tellOutOfMemory();

    int selectedIndex() const override;
    std::vector<std::string> editorLines() const override;
    std::vector<std::string> editorText() const override;
    bool editorIsEmpty() const override;
    void sectionsReset(const SectionList &sections, int selected) override;
    void sectionInserted(int index, const std::string &name) override;
    void sectionSelected(int index) override;
    void sectionRenamed(int index, const std::string &name) override;
    void sectionRemoved(int index) override;
    void sectionMoved(int from, int to) override;
    void sectionLinesReplaced(int index) override;
    void editorLoaded(const std::vector<std::string> &lines) override;
    void lineAppended(const std::string &line) override;
    void editorRestored(const std::vector<std::string> &text) override;
    void editorCleared() override;
    void loadedSectionChanged(int index) override;
    void noteFileUsed(const std::string &path) override;
    void stateChanged() override;
    void fileStateKnown() override;
    void noteMerged(const std::string &path, const std::vector<NoteConflict> &conflicts) override;
    void fileStepBegun(FileStep step, const std::string &path) override;
    void fileStepProgress(std::uint64_t done, std::uint64_t total) override;
    void fileStepsEnded() override;

protected:
    // The window system's close request: asks about unaccepted and unsaved
    // changes first, and closes only when the answers allow it.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    QToolButton *addButton(const char *name, const char *picture, const char *hint, void (TfrmMain::*handler)());
    void addSeparator(const char *name);
    // `keys` pressed while `control` has the focus run `operation`.
    void addKeys(QWidget *control, const QKeySequence &keys, void (NoteDocument::*operation)());
    // The standard keys of the file commands, beside the function keys.
    void addShortcuts();
    void addShortcut(const QKeySequence &keys, QToolButton *button, const std::function<void()> &command);
    // The application menu's entries (tfrmmainmenu.cpp).
    void addMenuEntries();
    void showEditorPlaceholder();
    // Printing and exporting (tfrmmainprint.cpp).
    QMenu *buildExportMenu();
    QPrinter &printer();
    void printNote();
    void previewNote();
    // Lays `part` of the note out on the printer.
    void printPart(PrintPart part);
    void exportNoteAs(ExportFormat format);
    // Caption, application title and toolbar, in line with the note.
    void updateState();
    void setTitle(const QString &caption);
    // What a recovery snapshot keeps besides the sections and the editor's text.
    NoteState recoveryState() const;
    // Runs a command; a failure ends it and is shown in the error box.
    template<typename Command>
    void run(Command command);
    // The same, for the handlers in the window's other files.
    void runStep(const std::function<void()> &step);

    void FormCreate(const WindowOptions &options);
    void FormDestroy();
    void txtMainChange();
    void controlEntered(QWidget *control);
    bool WMClose();
    void handleFunctionKey(int key);
    void txtMainKeyUp(int key);
    void lstSectionsKeyUp(int key);
    void lstSectionsDblClick();
    // Shows the bar while the note's file differs from what the note knows.
    void checkFileOnDisk();

    void btnNewClick();
    void btnOpenClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void btnSaveSectionClick();
    void btnNewRecrordClick();
    void btnRenameClick();
    void btnDelRecordClick();
    void btnDateTimeClick();

    std::unique_ptr<DialogPrompts> m_ownPrompts;
    Prompts &m_prompts;
    NoteDocument m_document;
    QString m_applicationTitle;
    // Focus coming back from another window is not the user entering a control.
    QWidget *m_enteredControl = nullptr;
    RecoveryKeeper *m_recovery;
    RecoveryBar *m_recoveryBar;
    NoticeBar *m_snapshotNotice; // snapshots that cannot be kept
    FileProgress *m_fileProgress;

    QToolBar *ToolBar1;
    QToolButton *btnNew;
    QToolButton *btnOpen;
    QToolButton *btnSave;
    QToolButton *btnSaveAs;
    QToolButton *btnSaveSection;
    QToolButton *btnNewRecrord;
    QToolButton *btnRename;
    QToolButton *btnDelRecord;
    QToolButton *btnDateTime;
    RecentNotesMenu *m_recentNotes;
    AppMenu *m_menu;
    SectionListBox *lstSections;
    PaneSplitter *Splitter1;
    NoteEditor *txtMain;
    ChangedOnDiskBar *m_changedOnDiskBar;
    NoticeBar *m_mergeNotice; // how the last merge went
    ConflictCopiesBar *m_conflictCopiesBar;
    NoteFileWatch *m_noteFileWatch;
    FindBar *findBar;
    QPrinter *m_givenPrinter;
    std::unique_ptr<QPrinter> m_ownPrinter;
    StatusLine *m_statusLine;
    ViewOptions *m_viewOptions;
    SpellingMenu *m_spelling;
    // Last, so that the whole window is still there when the store saves at
    // its destruction and then runs FormDestroy.
    FormStorage FormStorage1;
};

} // namespace quillary
