// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tfrmmain.h"

#include "document/caption.h"
#include "document/commandstate.h"
#include "document/datetimestamp.h"
#include "document/keylist.h"
#include "document/mergesummary.h"
#include "fileio/ioerror.h"
#include "fileio/pathparts.h"
#include "placement/inifile.h"
#include "placement/recentnotes.h"
#include "placement/settingslocation.h"
#include "window/appmenu.h"
#include "window/artwork.h"
#include "editor/bytetext.h"
#include "window/changedondiskbar.h"
#include "window/conflictcopiesbar.h"
#include "window/dialogprompts.h"
#include "window/fileprogress.h"
#include "window/findbar.h"
#include "editor/noteeditor.h"
#include "editor/spellcheck.h"
#include "window/notefilewatch.h"
#include "window/noticebar.h"
#include "window/outofmemory.h"
#include "window/panesplitter.h"
#include "window/recentnotesmenu.h"
#include "window/recoverybar.h"
#include "window/recoverykeeper.h"
#include "window/sectionlistbox.h"
#include "window/statusline.h"
#include "window/spellingmenu.h"
#include "window/toolbarbutton.h"
#include "window/viewoptions.h"
#include "window/windowtitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <new>
#include <utility>

namespace quillary {

// Builds the main window and stands between its controls and the note document. Clicks, keys and
// the bars' requests pass through run(), which turns most exceptions into error boxes, and reach
// operations of m_document. The document is given this window and reports back through methods
// such as sectionInserted() and stateChanged(), which bring the list, the editor, the counts and
// the bars up to date. The widgets are therefore made and connected before FormCreate() creates or
// opens a note. Closing asks about unsaved work first, and only an agreed close discards the
// recovery data.
TfrmMain::TfrmMain(const WindowOptions &options)
    : m_ownPrompts(options.prompts ? nullptr : std::make_unique<DialogPrompts>(this))
    , m_prompts(options.prompts ? *options.prompts : *m_ownPrompts)
    , m_document(*this, m_prompts, options.dateTimeStamp ? options.dateTimeStamp : &dateTimeStamp)
    , m_applicationTitle(QStringLiteral("Quillary"))
    , m_givenPrinter(options.printer)
    , FormStorage1(
          this, [this](const std::function<void()> &step) { run(step); }, [this] { FormDestroy(); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillary"));
    setWindowIcon(applicationIcon());
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif); // where that font is missing, the same size in the desktop's sans serif
    setFont(font);
    // The place and size to start from; FormStorage1 sees to the stored placement at the first
    // show.
    move(209, 107);
    resize(688, 453);

    // First, because it makes the buttons that addShortcuts() describes and the recent notes menu
    // that is connected and loaded further down.
    buildToolBar();
    // These functions look up txtMain and the list when they are called, not now. Both are made
    // further down, so the keeper must not call them before then.
    m_recovery = new RecoveryKeeper(
        {[this] { return m_document.hasUnsavedWork(); },
         [this] { return recoveryState(); }, [this] { return txtMain->textLines(); },
         [this]() -> const SectionList & { return m_document.sections(); }},
        options.recoveryDelayMs, this);
    m_recoveryBar = new RecoveryBar(m_document, m_prompts, *m_recovery,
                                    [this](const std::function<void()> &step) { run(step); }, this);
    m_snapshotNotice = new NoticeBar(this);
    m_snapshotNotice->setObjectName(QStringLiteral("snapshotNotice"));
    // The notice stays up from the first failed write until the keeper reports that writing works
    // again.
    connect(m_recovery, &RecoveryKeeper::writeFailed, m_snapshotNotice, &NoticeBar::showNotice);
    connect(m_recovery, &RecoveryKeeper::writesWorkAgain, m_snapshotNotice, &QWidget::hide);
    m_fileProgress = new FileProgress(this, options.progressDelayMs);
    lstSections = new SectionListBox(this);
    lstSections->setObjectName(QStringLiteral("lstSections"));
    lstSections->setAccessibleName(QStringLiteral("Sections"));
    lstSections->setFixedWidth(121);
    Splitter1 = new PaneSplitter(lstSections, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedWidth(5);
    txtMain = new NoteEditor(this);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setAccessibleName(QStringLiteral("Section text"));
    // The menu holds the checker by reference only, so the checker has to last as long as the menu
    // is used.
    m_spelling = new SpellingMenu(*new SpellCheck(txtMain), this);
    m_changedOnDiskBar = new ChangedOnDiskBar(this);
    m_mergeNotice = new NoticeBar(this);
    m_mergeNotice->setObjectName(QStringLiteral("mergeNotice"));
    m_conflictCopiesBar =
        new ConflictCopiesBar(m_document, [this](const std::function<void()> &step) { run(step); }, this);
    m_noteFileWatch = new NoteFileWatch(this);
    findBar = new FindBar(m_document, txtMain, lstSections, this);
    // Hidden explicitly, or it would appear together with the window.
    findBar->hide();
    m_statusLine = new StatusLine(txtMain, m_document, this);
    // hide() ends in StatusLine::setVisible(), so this also turns the editor's counting off.
    m_statusLine->hide();
    m_viewOptions = new ViewOptions(txtMain, lstSections, m_statusLine, this);

    auto *panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(lstSections);
    panes->addWidget(Splitter1);
    auto *editorPane = new QVBoxLayout;
    editorPane->setContentsMargins(0, 0, 0, 0);
    editorPane->setSpacing(0);
    // The stretch gives the editor all the spare height, and the find bar below it keeps its own.
    editorPane->addWidget(txtMain, 1);
    editorPane->addWidget(findBar);
    panes->addLayout(editorPane, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(m_changedOnDiskBar);
    layout->addWidget(m_mergeNotice);
    layout->addWidget(m_conflictCopiesBar);
    layout->addWidget(m_recoveryBar);
    layout->addWidget(m_snapshotNotice);
    layout->addLayout(panes, 1);
    layout->addWidget(m_statusLine);

    setTabOrder(txtMain, lstSections);
    txtMain->setFocus();
    addShortcuts();
    m_menu = new AppMenu(ToolBar1, this, keys::menu, [this](const std::function<void()> &step) { run(step); });
    addMenuEntries();
    // Prompts handed in through the options are used as they come; only the window's own ones need
    // these. Both are functions, so a dialog gets the current file's folder and the printer at the
    // time it asks.
    if (m_ownPrompts) {
        m_ownPrompts->setStartFolder([this] {
            return dialogStartFolder(m_document.currentFileName(), m_recentNotes->notes(), currentFolder());
        });
        m_ownPrompts->setPrinter([this]() -> QPrinter & { return printer(); });
    }

    connect(txtMain, &NoteEditor::changed, this, [this] { run([this] { txtMainChange(); }); });
    // Not wrapped in run() here, because controlEntered() does that itself around updateState().
    connect(txtMain, &NoteEditor::entered, this, [this] { controlEntered(txtMain); });
    connect(lstSections, &SectionListBox::entered, this, [this] { controlEntered(lstSections); });
    connect(lstSections, &SectionListBox::dblClicked, this, [this] { run([this] { lstSectionsDblClick(); }); });
    // The function keys act when they are released, and only if this control reports the release.
    connect(txtMain, &NoteEditor::keyReleased, this, [this](int key) { run([this, key] { txtMainKeyUp(key); }); });
    connect(lstSections, &SectionListBox::keyReleased, this,
            [this](int key) { run([this, key] { lstSectionsKeyUp(key); }); });
    connect(m_noteFileWatch, &NoteFileWatch::checkNeeded, this, [this] { run([this] { checkFileOnDisk(); }); });
    connect(m_changedOnDiskBar, &ChangedOnDiskBar::reloadRequested, this,
            [this] { run([this] { m_document.reloadFromDisk(); }); });
    connect(m_changedOnDiskBar, &ChangedOnDiskBar::mergeRequested, this, [this] {
        run([this] { m_document.mergeFromFile(m_document.currentFileName(), NoteDocument::MergeSource::OwnFile); });
    });
    connect(m_changedOnDiskBar, &ChangedOnDiskBar::ignoreRequested, this,
            [this] { run([this] { m_document.ignoreDiskChange(); }); });
    // The list has moved nothing at this point. The item changes place when the document answers
    // through sectionMoved().
    connect(lstSections, &SectionListBox::moveRequested, this,
            [this](int from, int to) { run([this, from, to] { m_document.moveSection(from, to); }); });
    // The editor keeps its own undo of the text; the note's is the list's.
    addKeys(lstSections, Qt::CTRL | Qt::Key_Z, &NoteDocument::undo);
    addKeys(lstSections, Qt::CTRL | Qt::SHIFT | Qt::Key_Z, &NoteDocument::redo);
    addKeys(lstSections, Qt::CTRL | Qt::Key_Y, &NoteDocument::redo);
    // The casts give both entries one type, which the braced list needs. Each control gets its own
    // pair of shortcuts, since addKeys() binds them to a single widget.
    for (QWidget *control : {static_cast<QWidget *>(lstSections), static_cast<QWidget *>(txtMain)}) {
        addKeys(control, Qt::ALT | Qt::Key_Up, &NoteDocument::moveActiveSectionUp);
        addKeys(control, Qt::ALT | Qt::Key_Down, &NoteDocument::moveActiveSectionDown);
    }
    // A click or an arrow key changes the selection within the list itself, so the placeholder
    // follows the list's signal as well as updateState().
    connect(lstSections, &SectionListBox::itemSelectionChanged, this, &TfrmMain::showEditorPlaceholder);
    connect(m_recentNotes, &RecentNotesMenu::noteChosen, this,
            [this](const std::string &path) { run([this, path] { m_document.openDocumentAfterAsking(path); }); });

    connect(new QShortcut(portableKeys(keys::find), this), &QShortcut::activated, findBar,
            &FindBar::open);
    connect(new QShortcut(portableKeys(keys::replace), this), &QShortcut::activated, findBar,
            &FindBar::openReplace);

    // Only now, since creating or opening a note calls back into the widgets and bars made above.
    // In run(), so that an ordinary failure shows a box and the window still comes up.
    run([this, &options] { FormCreate(options); });
    // After FormCreate(), when the window's own note is already in place.
    m_recoveryBar->offerStaleSnapshots();
}

// FormStorage1 saves the placement as it goes, then runs FormDestroy.
TfrmMain::~TfrmMain() = default;

void TfrmMain::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // Clicking a button leaves the keyboard with the editor or the list.
    ToolBar1->setFocusPolicy(Qt::NoFocus);
    ToolBar1->setIconSize(QSize(16, 16));
    btnNew = addButton("btnNew", "new", "New quillet", &TfrmMain::btnNewClick);
    btnOpen = addButton("btnOpen", "open", "Open quillet", &TfrmMain::btnOpenClick);
    // Made here because it belongs to the Open button. FormCreate() loads its notes later, once
    // the settings file is known.
    m_recentNotes = new RecentNotesMenu(btnOpen);
    btnSave = addButton("btnSave", "save", "Save active quillet", &TfrmMain::btnSaveClick);
    btnSaveAs = addButton("btnSaveAs", "saveas", "Save active quillet as...", &TfrmMain::btnSaveAsClick);
    addSeparator("ToolButton1");
    btnSaveSection = addButton("btnSaveSection", "accept", "Accept active section", &TfrmMain::btnSaveSectionClick);
    btnNewRecrord = addButton("btnNewRecrord", "newsection", "Create new section", &TfrmMain::btnNewRecrordClick);
    btnRename = addButton("btnRename", "rename", "Rename active section", &TfrmMain::btnRenameClick);
    btnDelRecord = addButton("btnDelRecord", "delete", "Delete active section", &TfrmMain::btnDelRecordClick);
    addSeparator("ToolButton2");
    btnDateTime = addButton("btnDateTime", "datetime", "Insert current date/time", &TfrmMain::btnDateTimeClick);
}

// Makes a button whose click calls the given member function inside run(), so the handlers
// themselves need not catch anything. The name becomes the object name, and the button is returned
// for enabling and disabling later.
QToolButton *TfrmMain::addButton(const char *name, const char *picture, const char *hint,
                                 void (TfrmMain::*handler)())
{
    QToolButton *button = makeToolbarButton(ToolBar1, name, picture, hint);
    connect(button, &QToolButton::clicked, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    ToolBar1->addWidget(button);
    return button;
}

void TfrmMain::addSeparator(const char *name)
{
    auto *separator = new QFrame(ToolBar1);
    separator->setObjectName(QLatin1String(name));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedSize(8, 22);
    ToolBar1->addWidget(separator);
}

// Binds keys to a document operation for one control only. With Qt::WidgetShortcut they act just
// while that control has the focus, which is how Ctrl+Z in the list undoes a change to the note
// while the editor keeps its own undo.
void TfrmMain::addKeys(QWidget *control, const QKeySequence &keys, void (NoteDocument::*operation)())
{
    new QShortcut(
        keys, control, [this, operation] { run([this, operation] { (m_document.*operation)(); }); },
        Qt::WidgetShortcut);
}

// Sets up the keys that work anywhere in the window. The toolbar must exist already, as some
// buttons are told their key here. Commands without a button pass nullptr.
void TfrmMain::addShortcuts()
{
    addShortcut(portableKeys(keys::newNote), btnNew, [this] { m_document.newDocumentAfterAsking(); });
    addShortcut(portableKeys(keys::openNote), btnOpen, [this] { m_document.openDocumentWithDialog(); });
    // As F2: through the save dialog when the note has no file of its own.
    addShortcut(portableKeys(keys::save), btnSave, [this] { m_document.save(); });
    addShortcut(portableKeys(keys::saveAs), btnSaveAs, [this] { m_document.saveDocumentAs(); });
    // The window system's close request takes the same way: the questions first.
    addShortcut(portableKeys(keys::quit), nullptr, [this] { close(); });
    addShortcut(portableKeys(keys::print), nullptr, [this] { printNote(); });
    addShortcut(portableKeys(keys::zoomIn), nullptr, [this] { m_viewOptions->zoomIn(); });
    // A second key for the same command.
    addShortcut(portableKeys(keys::zoomInToo), nullptr, [this] { m_viewOptions->zoomIn(); });
    addShortcut(portableKeys(keys::zoomOut), nullptr, [this] { m_viewOptions->zoomOut(); });
    addShortcut(portableKeys(keys::resetZoom), nullptr, [this] { m_viewOptions->resetZoom(); });
}

// The command is copied into the connection, so a temporary lambda may be passed. A null button
// means that no button stands for the command.
void TfrmMain::addShortcut(const QKeySequence &keys, QToolButton *button, const std::function<void()> &command)
{
    auto *shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false); // held down, it still acts once
    connect(shortcut, &QShortcut::activated, this, [this, command] { run(command); });
    // The hint keeps its own words; the key is told beside it.
    if (button)
        button->setAccessibleDescription(keys.toString(QKeySequence::PortableText));
}

// Runs a command at once and shows an error box if it throws, since exceptions must not travel out
// into Qt's event loop. What the command did before it threw stays done. Calls may be nested: the
// inner one reports the error, and the outer command then goes on as if the inner one had returned
// normally, so a caller that needs the outcome has to keep it in a variable, as closeEvent() does
// with mayClose.
template<typename Command>
void TfrmMain::run(Command command)
{
    try {
        command();
    } catch (const std::bad_alloc &) {
        // Nothing can be trusted to go on: it ends the program (outofmemory.h).
        throw;
    } catch (const std::exception &error) {
        // The box carries the caption last given to setTitle(), or the program's name before there
        // was one.
        m_prompts.showError(errorBoxText(error.what()), encodeText(m_applicationTitle));
    }
}

// A plain function in front of run(), whose template body is visible only in this source file.
void TfrmMain::runStep(const std::function<void()> &step)
{
    run(step);
}

// Finds and reads the settings, hands them round, then starts with an empty note or the file named
// in the options. Each part relies on the one before it, and the note comes last because opening
// it already uses the recent notes and the view.
void TfrmMain::FormCreate(const WindowOptions &options)
{
    std::string iniFileName = options.iniFileName;
    // A settings folder refused is told, and the window goes on keeping no settings.
    if (iniFileName.empty()) {
        // If this throws, the user sees the error and iniFileName is still empty when the next
        // lines use it.
        run([&] {
            iniFileName = settingsFileOfThisProgram(
                QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), options.installedBinDir);
        });
    }
    // Read once for both: the recent notes now, the placement at the first show.
    IniFile settings(iniFileName);
    m_recentNotes->load(settings);
    m_viewOptions->load(settings);
    m_spelling->load(settings);
    // The settings are moved away here, so the three loads above have to come first.
    FormStorage1.setIniFile(std::move(settings));
    // A note that cannot be opened leaves the empty note it would have replaced.
    if (options.fileArgument.empty())
        m_document.newDocument();
    else
        m_document.openDocument(options.fileArgument);
}

void TfrmMain::FormDestroy()
{
    m_document.freeSections();
}

// This is the list's selection, which can differ from the section loaded in the editor: one click
// selects, while a double click or Enter loads.
int TfrmMain::selectedIndex() const
{
    return lstSections->selectedIndex();
}

std::vector<std::string> TfrmMain::editorLines() const
{
    return txtMain->lines();
}

std::vector<std::string> TfrmMain::editorText() const
{
    return txtMain->textLines();
}

bool TfrmMain::editorIsEmpty() const
{
    return txtMain->isEmpty();
}

// Rebuilds the list from nothing for another set of sections. The bold mark of the loaded section
// is lost with the old items, so loadedSectionChanged() has to follow if one is loaded. The index
// in selected counts into the new list, and -1 leaves nothing selected.
void TfrmMain::sectionsReset(const SectionList &sections, int selected)
{
    // The list's marks go with its items; a merge tells its own afterwards.
    m_mergeNotice->hide();
    // The counts are kept by section index beside the list, so this and the four changes below
    // have to reach both, or the note's totals would belong to the wrong sections.
    m_statusLine->noteCounts().reset(sections.size());
    lstSections->clearNames();
    for (const TSection &section : sections)
        lstSections->addName(section.Name);
    if (selected != -1)
        lstSections->selectIndex(selected);
}

// Sections from index onward move down by one in the counts and in the list alike. The selection
// stays on its item; sectionSelected() is what changes it.
void TfrmMain::sectionInserted(int index, const std::string &name)
{
    m_statusLine->noteCounts().inserted(index);
    lstSections->insertName(index, name);
}

void TfrmMain::sectionSelected(int index)
{
    lstSections->selectIndex(index);
}

void TfrmMain::sectionRenamed(int index, const std::string &name)
{
    lstSections->setName(index, name);
    // A rename takes the conflict mark away, just as an edit of the section's lines does.
    lstSections->setConflictMark(index, false);
}

void TfrmMain::sectionRemoved(int index)
{
    m_statusLine->noteCounts().removed(index);
    // Leaves nothing selected until a section is selected again.
    lstSections->removeName(index);
}

// The target counts places after the item has been taken out: moving 0 to 2 in A, B, C takes A
// out, leaving B, C, and puts it back at 2, giving B, C, A. The moved item is selected afterwards.
void TfrmMain::sectionMoved(int from, int to)
{
    m_statusLine->noteCounts().moved(from, to);
    lstSections->moveName(from, to);
}

void TfrmMain::sectionLinesReplaced(int index)
{
    m_statusLine->noteCounts().linesReplaced(index);
    // The user has edited a section the last merge found in conflict.
    lstSections->setConflictMark(index, false);
}

// Replaces the editor's whole text: without the clearing, the lines would be added below those of
// the previous section.
void TfrmMain::editorLoaded(const std::vector<std::string> &lines)
{
    txtMain->clearText();
    txtMain->appendLines(lines);
}

void TfrmMain::lineAppended(const std::string &line)
{
    txtMain->appendLines({line});
}

void TfrmMain::editorRestored(const std::vector<std::string> &text)
{
    txtMain->restoreText(text);
}

void TfrmMain::editorCleared()
{
    txtMain->clearText();
}

// Marks the section held by the editor in bold and takes the mark off the previous one; -1 only
// takes it off.
void TfrmMain::loadedSectionChanged(int index)
{
    lstSections->markLoaded(index);
}

void TfrmMain::noteFileUsed(const std::string &path)
{
    m_recentNotes->noteUsed(path);
}

// Passes one change of the note on to everything that shows or guards it. updateState() goes first
// because it may empty the editor, and the others should be told after that.
void TfrmMain::stateChanged()
{
    updateState();
    m_changedOnDiskBar->setUnsavedWork(m_document.hasUnsavedWork());
    findBar->noteChanged();
    m_statusLine->scheduleRefresh();
    m_recovery->noteChanged();
}

// Whatever the bar said about the disk is out of date now. The watch and the search for conflict
// copies both move to the current file name, which is empty for a note without a file.
void TfrmMain::fileStateKnown()
{
    m_changedOnDiskBar->hide();
    // The name is kept as the bytes the file system uses, and decodeName() turns it into the text
    // that Qt's file classes expect.
    m_noteFileWatch->watch(QFile::decodeName(QByteArray::fromStdString(m_document.currentFileName())));
    m_conflictCopiesBar->lookBeside(m_document.currentFileName());
}

// The indexes count into the merged list, so sectionsReset() must have run before this. It also
// hides the merge notice, and would wipe out both the marks and the summary if it came later.
void TfrmMain::noteMerged(const std::string &path, const std::vector<NoteConflict> &conflicts)
{
    for (const NoteConflict &conflict : conflicts) {
        // Each conflict marks two items, the section itself and the copy of the other side's
        // version.
        lstSections->setConflictMark(int(conflict.section), true);
        lstSections->setConflictMark(int(conflict.theirsCopy), true);
    }
    m_mergeNotice->showNotice(decodeBytes(mergeSummary(path, m_document.sections(), conflicts)));
}

void TfrmMain::fileStepBegun(FileStep step, const std::string &path)
{
    // Only the last part of the path is shown, to keep the text short.
    const QString name = decodeBytes(baseNameOf(path));
    switch (step) {
    case FileStep::Reading:
        m_fileProgress->begin(tr("Reading %1…").arg(name), true);
        break;
    case FileStep::Showing:
        m_fileProgress->begin(tr("Showing %1…").arg(name), false);
        break;
    case FileStep::Saving:
        m_fileProgress->begin(tr("Saving %1…").arg(name), true);
        break;
    }
}

void TfrmMain::fileStepProgress(std::uint64_t done, std::uint64_t total)
{
    m_fileProgress->progress(done, total);
}

void TfrmMain::fileStepsEnded()
{
    m_fileProgress->end();
}

// Gathers what is needed to bring the window back as it was, apart from the texts, which the
// keeper fetches through its other functions. The file name stays empty for a note that has no
// file.
NoteState TfrmMain::recoveryState() const
{
    NoteState state;
    // A later run may start in another folder: the file as it is found from anywhere.
    if (!m_document.currentFileName().empty())
        state.fileName = absoluteNotePath(m_document.currentFileName(), currentFolder());
    state.isAccepted = m_document.isAccepted();
    state.selectedSection = lstSections->selectedIndex();
    // Stored apart from the selection, because the user may have selected another section without
    // loading it.
    state.loadedSection = m_document.loadedSection();
    return state;
}

bool TfrmMain::keepForRecoveryNow()
{
    return m_recovery->writeNow();
}

void TfrmMain::tellOutOfMemory()
{
    // Writing the recovery data is part of composing the message, so it has been tried before the
    // user is told anything, and the text can say how it went.
    const std::string text = outOfMemoryText(m_document.hasUnsavedWork(), keepForRecoveryNow());
    // Before the box, which needs memory of its own and might not appear.
    std::fprintf(stderr, "quillary: %s\n", text.c_str());
    m_prompts.showError(text, encodeText(m_applicationTitle));
}

// Derives the buttons, the title and the placeholder afresh from the document and the list. It
// keeps no state of its own apart from the title, so it may be called as often as needed.
void TfrmMain::updateState()
{
    const int selected = lstSections->selectedIndex();
    const CommandState commands = commandState(!m_document.currentFileName().empty(), selected);
    btnSave->setEnabled(commands.save);
    btnSaveSection->setEnabled(commands.accept());
    btnRename->setEnabled(commands.rename());
    btnDateTime->setEnabled(commands.dateTime());
    // No value means that no section is selected, which stays distinct from a selected section
    // with an empty name.
    std::optional<std::string> selectedName;
    if (selected != -1)
        selectedName = lstSections->name(selected);
    setTitle(decodeBytes(buildCaption(m_document.currentFileName(), selectedName, m_document.isSaved(),
                                      m_document.isAccepted())));
    // Both have to be -1. A section still loaded in the editor keeps its text there even when the
    // list has no selection.
    if (selected == -1 && m_document.loadedSection() == -1)
        txtMain->clearText();
    showEditorPlaceholder();
}

void TfrmMain::showEditorPlaceholder()
{
    // The editor is kept empty while no section is selected; say what fills it.
    txtMain->setPlaceholderText(lstSections->selectedIndex() == -1 ? QStringLiteral("Double-click a section to edit it")
                                                                   : QString());
}

void TfrmMain::setTitle(const QString &caption)
{
    // Qt reads "[*]" in a title as its modified-marker; doubled, it stands for itself.
    QString title = titleForWindowSystem(caption);
    // So a note named a[*] gets a title with a[*][*], which shows as a[*].
    setWindowTitle(title.replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
    // Stored without the doubling, because the error boxes use it as plain text.
    m_applicationTitle = caption;
}

void TfrmMain::txtMainChange()
{
    m_document.editorChanged();
}

// Updates the state when the keyboard goes from one of the two controls to the other. Coming back
// to the same control, for instance after a dialog, changes nothing and is skipped.
void TfrmMain::controlEntered(QWidget *control)
{
    if (control == m_enteredControl)
        return;
    m_enteredControl = control;
    run([this] { updateState(); });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Stays false if WMClose() throws: run() shows the error, and the window remains open with the
    // work in it.
    bool mayClose = false;
    run([this, &mayClose] { mayClose = WMClose(); });
    // When the close goes ahead, FormStorage1 saves the placement after this.
    event->setAccepted(mayClose);
    // The user has decided about every change: nothing is left to recover.
    if (mayClose)
        m_recovery->discard();
}

// False keeps the window open.
bool TfrmMain::WMClose()
{
    return m_document.offerToKeepWork();
}

// Gets every key release that the editor or the list reports, so keys without a command here,
// letters included, are passed over.
void TfrmMain::handleFunctionKey(int key)
{
    switch (key) {
    case Qt::Key_F2:
        m_document.save();
        break;
    case Qt::Key_F3:
        m_document.openDocumentWithDialog();
        break;
    case Qt::Key_F4:
        m_document.acceptSection();
        break;
    case Qt::Key_F5:
        m_document.insertDateTime();
        break;
    case Qt::Key_F6:
        m_document.renameActiveSection();
        break;
    case Qt::Key_F7:
        m_document.newSection();
        break;
    case Qt::Key_F8:
        m_document.deleteActiveSection();
        break;
    case Qt::Key_F12:
        m_document.saveDocumentAs();
        break;
    default:
        break;
    }
}

void TfrmMain::txtMainKeyUp(int key)
{
    handleFunctionKey(key);
}

void TfrmMain::lstSectionsKeyUp(int key)
{
    // The list reports only releases of keys that were pressed in it, so the Enter that answered a
    // dialog does not load a section here. The document is given -1 if nothing is selected.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        m_document.loadSectionAfterAsking(lstSections->selectedIndex());
    handleFunctionKey(key);
}

void TfrmMain::lstSectionsDblClick()
{
    m_document.loadSectionAfterAsking(lstSections->selectedIndex());
}

// Asks the document anew at each check instead of trusting the notification, so a bar that no
// longer applies goes away again. The second argument tells the bar whether the file still exists,
// as it may have been deleted rather than changed.
void TfrmMain::checkFileOnDisk()
{
    if (m_document.fileChangeToTell())
        m_changedOnDiskBar->showFor(decodeBytes(m_document.currentFileName()), m_document.fileIsThere());
    else
        m_changedOnDiskBar->hide();
}

// Asks about unsaved work first, unlike the plain newDocument() in FormCreate(), where there is no
// earlier note to lose.
void TfrmMain::btnNewClick()
{
    m_document.newDocumentAfterAsking();
}

void TfrmMain::btnOpenClick()
{
    m_document.openDocumentWithDialog();
}

void TfrmMain::btnSaveClick()
{
    // The button is enabled only while the note has a file name.
    m_document.saveDocument(m_document.currentFileName());
}

void TfrmMain::btnSaveAsClick()
{
    m_document.saveDocumentAs();
}

// This and the handlers below call the same document operations as F4 to F8, so a change to what a
// button does has to be made in handleFunctionKey() too.
void TfrmMain::btnSaveSectionClick()
{
    m_document.acceptSection();
}

void TfrmMain::btnNewRecrordClick()
{
    m_document.newSection();
}

void TfrmMain::btnRenameClick()
{
    m_document.renameActiveSection();
}

// updateState() does not disable this button, so the request can also come while no section is
// selected.
void TfrmMain::btnDelRecordClick()
{
    m_document.deleteActiveSection();
}

void TfrmMain::btnDateTimeClick()
{
    m_document.insertDateTime();
}

} // namespace quillary
