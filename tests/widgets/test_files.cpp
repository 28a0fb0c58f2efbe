// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving note files from the window: the flags, the caption,
// the list and the editor after each command, the bytes on disk, and the
// error box for each kind of failure.
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "window/dialogprompts.h"
#include "windowfixture.h"
#include "../support/tablerows.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// First holds two lines and Second none; a "% ====" line closes each section. The byte 0xff can't
// occur in valid UTF-8, while c2 a0 is a no-break space, so text that was decoded and re-encoded
// carelessly would come back different. The literal is split before "byte" because the hex escape
// would otherwise take the b as one more digit.
const std::string twoSections = "First\r\nline one\r\n\xff raw\xc2\xa0" "byte\r\n% ====\r\nSecond\r\n% ====\r\n";

// GoogleTest builds a new fixture object for each test, so files written by one test are never
// seen by another.
class Files : public WindowTest
{
protected:
    std::string path(const std::string &name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Returns the full path, the form in which the name later appears in the caption. A folder
    // named in `name` is made by the test beforehand.
    std::string note(const std::string &name, const std::string &bytes)
    {
        writeBytes(path(name), bytes);
        return path(name);
    }

    // The answer is queued before the click because the command asks for the file name while it
    // handles the click. It is appended, so answers already waiting are used first.
    void openWithButton(const std::string &file)
    {
        prompts.openAnswers.push_back(file);
        click("btnOpen");
    }

    // Everything the user can see of the note, to show that a failure changed nothing.
    std::string snapshot() const
    {
        // The list and the editor are read apart from the document, so a command that altered one
        // of them and not the other still shows up as a difference.
        std::string state = caption() + "|" + editorText().toStdString() + "|" + std::to_string(list()->selectedIndex());
        for (const std::string &name : listNames())
            state += "|" + name;
        for (const TSection &section : document().sections()) {
            state += "|" + section.Name;
            for (const std::string &line : section.Lines)
                state += "/" + line;
        }
        // The flags turn into 1 or 0: a saved and accepted note ends in its file name followed by
        // 11.
        return state + "|" + document().currentFileName() + std::to_string(document().isSaved())
            + std::to_string(document().isAccepted());
    }

    // The destructor deletes the folder with its contents. Objects local to a test body, such as
    // `DiskFaults`, are destroyed before this member is.
    QTemporaryDir m_dir;
};

// Opening over unaccepted text first asks about that text and only then for a file. After No the
// typed text is gone and section 0 is loaded.
TEST_F(Files, OpenShowsTheFirstSection)
{
    const std::string file = note("two.qlet", twoSections);
    type("dropped on No");
    prompts.yesNoCancelAnswers = {Answer::No};
    openWithButton(file);
    EXPECT_EQ(listNames(), (Names{"First", "Second"}));
    EXPECT_EQ(list()->selectedIndex(), 0);
    // The comparison is by bytes: 0xff and the no-break space have to survive the way into the
    // editor and out again.
    EXPECT_EQ(editor()->lines(), (Names{"line one", "\xff raw\xc2\xa0" "byte"}));
    // A caption without a suffix means saved and accepted. " *" is added while the note is unsaved
    // and " ..." while the editor's text is not accepted.
    EXPECT_EQ(caption(), "Quillary - " + file + " [First]");
    EXPECT_TRUE(document().isSaved());
    EXPECT_TRUE(document().isAccepted());
    EXPECT_TRUE(button("btnSave")->isEnabled());
    // An ASSERT, since the next checks index into the vector and must not run when an entry is
    // missing.
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_EQ(prompts.asked[1].kind, "open");
}

// Accepting passes the section's text through the editor and back into the document, so the final
// comparison covers that round trip as well as reading and writing.
TEST_F(Files, LoadAcceptSaveKeepsEveryUntouchedByte)
{
    const std::string file = note("two.qlet", twoSections);
    openWithButton(file);
    // Accepting marks the note unsaved even though no text was changed, hence the star in the
    // caption.
    click("btnSaveSection");
    EXPECT_EQ(caption(), "Quillary - " + file + " [First] *");
    click("btnSave");
    EXPECT_EQ(caption(), "Quillary - " + file + " [First]");
    EXPECT_EQ(readBytes(file), twoSections);
}

// Zero bytes make zero sections, not one empty section. The selected index is then -1, the caption
// has no bracketed name, and the commands that need a section are disabled.
TEST_F(Files, OpenEmptyFileGivesNoSections)
{
    const std::string file = note("empty.qlet", "");
    type("x"); // IsAccepted false: an empty file keeps it so
    prompts.yesNoCancelAnswers = {Answer::No};
    openWithButton(file);
    EXPECT_TRUE(listNames().empty());
    EXPECT_EQ(list()->selectedIndex(), -1);
    EXPECT_EQ(editorText(), "");
    EXPECT_EQ(document().currentFileName(), file);
    EXPECT_TRUE(document().isSaved());
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary - " + file + " ...");
    for (const char *name : {"btnSaveSection", "btnRename", "btnDateTime"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
}

// `std::nullopt` stands for a dialog closed without a choice. The draft survives although the
// question was answered No, because the text is not dropped before a new note has been read.
TEST_F(Files, CancelledDialogsChangeNothing)
{
    type("draft");
    const std::string before = snapshot();
    // One answer serves both clicks: the question belongs to opening, and Save As does not ask it.
    prompts.yesNoCancelAnswers = {Answer::No};
    prompts.openAnswers = {std::nullopt};
    prompts.saveAnswers = {std::nullopt};
    click("btnOpen");
    click("btnSaveAs");
    EXPECT_EQ(snapshot(), before);
}

// For a note that already has a file, Save As writes a copy and leaves name and flags alone. The
// next plain save therefore goes to a.qlet, not to b.qlet.
TEST_F(Files, SaveAsWritesACopyAndKeepsTheNoteBoundToItsFile)
{
    const std::string a = note("a.qlet", twoSections);
    openWithButton(a);
    // The typed text lands after the break that ends the last line, so it becomes a third line of
    // First.
    type("more ");
    click("btnSaveSection");
    const std::string b = path("b.qlet");
    prompts.saveAnswers = {b};
    click("btnSaveAs");
    EXPECT_EQ(readBytes(a), twoSections); // A is not rewritten
    EXPECT_EQ(readBytes(b), "First\r\nline one\r\n\xff raw\xc2\xa0" "byte\r\nmore \r\n% ====\r\nSecond\r\n% ====\r\n");
    EXPECT_EQ(document().currentFileName(), a);
    EXPECT_EQ(caption(), "Quillary - " + a + " [First] *"); // A still lacks the change

    type("x");
    click("btnSaveSection");
    click("btnSave");
    // The second typing continued the line begun before: "more " and "x" give "more x".
    EXPECT_NE(readBytes(a).find("\r\nmore x\r\n% ====\r\n"), std::string::npos);
}

// Unlike a note that already has a file, a new one takes over the chosen name and counts as saved.
TEST_F(Files, SaveAsOfANewNoteBindsItToTheFile)
{
    click("btnSaveSection");
    const std::string file = path("new.qlet");
    prompts.saveAnswers = {file};
    click("btnSaveAs");
    // The new note's single section is named by the time stamp and has no lines, so the file is
    // the name followed directly by the closing line.
    EXPECT_EQ(readBytes(file), stamp(0) + "\r\n% ====\r\n");
    EXPECT_TRUE(document().isSaved());
    EXPECT_EQ(document().currentFileName(), file);
    EXPECT_EQ(caption(), "Quillary - " + file + " [" + stamp(0) + "]");
    EXPECT_TRUE(button("btnSave")->isEnabled());

    type("more");
    click("btnSaveSection");
    click("btnSave"); // no dialog: the note has its file now
    EXPECT_EQ(readBytes(file), stamp(0) + "\r\nmore\r\n% ====\r\n");
    EXPECT_TRUE(document().isSaved());
}

// The file gets the document's sections, not the editor's contents. The note can thus be saved and
// unaccepted at once, which the caption shows as dots without a star.
TEST_F(Files, SavingWritesOnlyAcceptedText)
{
    const std::string file = path("n.qlet");
    prompts.saveAnswers = {file};
    type("not accepted");
    click("btnSaveAs");
    EXPECT_EQ(readBytes(file), stamp(0) + "\r\n% ====\r\n");
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary - " + file + " [" + stamp(0) + "] ...");
}

// The target is filled beforehand, so an empty result proves that the save replaced its contents
// and did not skip the write for lack of sections.
TEST_F(Files, NoteWithoutSectionsIsSavedAsAnEmptyFile)
{
    prompts.yesNoAnswers = {true};
    click("btnDelRecord");
    const std::string file = note("was-full.qlet", twoSections);
    prompts.saveAnswers = {file};
    click("btnSaveAs");
    EXPECT_EQ(readBytes(file), "");
}

// The name is kept as it was given and not made absolute on opening, so changing folder between
// open and save makes the save create a second file.
TEST_F(Files, RelativePathResolvesAgainstTheCurrentFolderAtEachSave)
{
    // The current folder belongs to the whole process, so it is put back before the last check for
    // the sake of the tests that follow.
    const QString home = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    note("rel.qlet", twoSections);
    openWithButton("rel.qlet");
    EXPECT_EQ(caption(), "Quillary - rel.qlet [First]");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("elsewhere"));
    ASSERT_TRUE(QDir::setCurrent(m_dir.filePath("elsewhere")));
    click("btnSave");
    QDir::setCurrent(home);
    EXPECT_EQ(readBytes(path("elsewhere/rel.qlet")), twoSections);
}

// One row of the table: `name` labels the test, `file` is what the open dialog answers, and
// `message` is the full text expected in the error box.
struct OpenFailure {
    const char *name;
    const char *file; // inside the test folder
    const char *message;
};

class OpenFailures : public Files, public testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailures, ShowTheErrorAndChangeNothing)
{
    // Needed by the row that opens a folder in place of a file; the other rows ignore it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    type("unaccepted draft");
    const std::string before = snapshot();
    // Even dropped on No, the text stays while the new note cannot be read.
    prompts.yesNoCancelAnswers = {Answer::No};
    openWithButton(path(GetParam().file));
    EXPECT_EQ(prompts.errors(), Names{GetParam().message});
    EXPECT_EQ(prompts.asked.back().caption, caption()); // the application title
    EXPECT_EQ(snapshot(), before);
}

// A missing file and a missing folder give different messages. The last row shows the system's
// error number: 21 is EISDIR on Linux, which read() reports for a directory.
INSTANTIATE_TEST_SUITE_P(Table, OpenFailures, testing::Values(
    OpenFailure{"missing_file", "nothing.qlet", "File not found."},
    OpenFailure{"missing_folder", "no/such/folder.qlet", "Invalid filename."},
    // Opening a folder succeeds; reading it fails part-way through the command.
    OpenFailure{"read_fails_after_open", "folder", "I/O error 21."}),
    quillary::RowName());

// The section is accepted first, so there is text to write, and the failed write must not set the
// saved flag.
TEST_F(Files, SaveIntoMissingFolderShowsTheErrorAndStaysUnsaved)
{
    click("btnSaveSection");
    prompts.saveAnswers = {path("no/such/folder.qlet")};
    click("btnSaveAs");
    EXPECT_EQ(prompts.errors(), Names{"Invalid filename."});
    EXPECT_FALSE(document().isSaved());
}

TEST_F(Files, SaveOverUnwritableFileIsDeniedAndLeavesIt)
{
    // The note is written and opened while the folder is still writable; the mount comes after
    // that.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    const std::string file = note("locked/note.qlet", twoSections);
    openWithButton(file);
    DiskFaults faults;
    // Permission bits would not do here: mounting needs root, and root is not held back by them,
    // whereas a read-only mount refuses root too.
    if (!faults.mountReadOnly(path("locked")))
        GTEST_SKIP() << "cannot make a read-only mount here (needs root)";
    click("btnSaveSection");
    click("btnSave");
    EXPECT_EQ(prompts.errors(), Names{"File access denied."});
    EXPECT_EQ(readBytes(file), twoSections);
    EXPECT_FALSE(document().isSaved());
}

TEST_F(Files, FullDiskDuringSaveKeepsTheOldFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("small"));
    DiskFaults faults;
    // The file system is mounted before the note is written, because a mount hides what the folder
    // held before.
    if (!faults.mountSmallDisk(path("small"), 64 * 1024))
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string file = note("small/note.qlet", twoSections);
    openWithButton(file);
    // 2000 lines of 60 characters, each with its CR LF, are 124000 bytes against a disk of 65536.
    editor()->appendLines(std::vector<std::string>(2000, std::string(60, 'z'))); // well over 64 KiB
    click("btnSaveSection");
    click("btnSave");
    // 28 is ENOSPC, the number Linux gives for a full device.
    EXPECT_EQ(prompts.errors(), Names{"I/O error 28."});
    EXPECT_EQ(readBytes(file), twoSections);
    // Hidden files are counted too: the one entry is the note itself, so the failed save left no
    // partial file beside it.
    EXPECT_EQ(QDir(m_dir.filePath("small")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(document().isSaved());
}

// The inherited helpers are of use only after the test has called `openWindow` itself.
class StartUp : public Files
{
protected:
    void SetUp() override {} // each test opens the window with its own argument
};

// A file named at start is opened without a dialog and without a question.
TEST_F(StartUp, FileArgumentOpensTheNote)
{
    const std::string file = note("start.qlet", twoSections);
    openWindow(file);
    EXPECT_EQ(listNames(), (Names{"First", "Second"}));
    EXPECT_EQ(caption(), "Quillary - " + file + " [First]");
    EXPECT_TRUE(prompts.asked.empty());
}

// A failed open at start leaves the flags false and the caption bare, and the error box carries
// that same bare caption. Until a refresh runs, the buttons keep their enabled state even though
// there is no section to act on.
TEST_F(StartUp, MissingFileArgumentLeavesAnEmptyUnrefreshedWindow)
{
    openWindow(path("missing.qlet"), false);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "File not found.");
    EXPECT_EQ(prompts.asked[0].caption, "Quillary");
    EXPECT_EQ(caption(), "Quillary");
    EXPECT_TRUE(listNames().empty());
    EXPECT_EQ(document().currentFileName(), "");
    EXPECT_FALSE(document().isSaved());
    EXPECT_FALSE(document().isAccepted());
    for (const char *name : {"btnSave", "btnSaveSection", "btnRename", "btnDateTime"})
        EXPECT_TRUE(button(name)->isEnabled()) << name; // no refresh has run yet

    showWindow(); // the editor takes the focus: the first refresh
    // Two spaces, because the file name between them is empty; star and dots show both flags
    // false, and there is no bracket without a section.
    EXPECT_EQ(caption(), "Quillary -  * ...");
    EXPECT_FALSE(button("btnSaveSection")->isEnabled());
}

// Nothing is typed here: the accepted flag is false from the start, and loading zero sections does
// not set it, while the saved flag does become true.
TEST_F(StartUp, EmptyFileArgumentGivesNoSectionsAndKeepsIsAcceptedFalse)
{
    const std::string file = note("empty.qlet", "");
    openWindow(file);
    EXPECT_TRUE(listNames().empty());
    EXPECT_TRUE(document().isSaved());
    EXPECT_FALSE(document().isAccepted());
    EXPECT_EQ(caption(), "Quillary - " + file + " ...");
}

TEST(FileDialogs, BothOfferQuilletsThenAllFiles)
{
    for (const auto &dialog : {makeOpenDialog(nullptr), makeSaveDialog(nullptr)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_EQ(dialog->defaultSuffix(), "qlet");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog->directory(), QDir::current()); // no folder of its own
        // The title is checked against the accept mode so that one loop body serves both dialogs.
        EXPECT_EQ(dialog->windowTitle(), dialog->acceptMode() == QFileDialog::AcceptOpen ? "Open" : "Save As");
        // This is the object name of the filter box in Qt's own widget dialog; a native dialog has
        // no such child. The box shows the filter names without their patterns, while
        // `nameFilters()` still returns them in full.
        auto *filters = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(filters, nullptr);
        ASSERT_EQ(filters->count(), 2);
        EXPECT_EQ(filters->itemText(0), "Quillets");
        EXPECT_EQ(filters->itemText(1), "All files");
        EXPECT_EQ(filters->currentIndex(), 0);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"Quillets (*.qlet)", "All files (*)"}));
    }
    EXPECT_EQ(makeOpenDialog(nullptr)->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(makeSaveDialog(nullptr)->acceptMode(), QFileDialog::AcceptSave);
    // With this option off, Qt asks before an existing file is chosen for saving.
    EXPECT_FALSE(makeSaveDialog(nullptr)->testOption(QFileDialog::DontConfirmOverwrite));
}

// Uses the real dialogs. `saveFileName` does not return until its dialog closes, so each answer is
// put on a zero timer first and runs inside the dialog's event loop.
TEST(FileDialogs, EachRemembersItsOwnLastNameAndFilter)
{
    QTemporaryDir dir;
    QWidget owner;
    DialogPrompts prompts(&owner);
    const QString chosen = dir.filePath("kept.qlet");
    QString shownSecondTime;
    QString filterSecondTime;
    int round = 0;
    // The first round sets filter and name, the second only records what the dialog shows. The
    // references stay valid because the locals outlive both calls.
    auto answer = [&] {
        QFileDialog &dialog = prompts.dlgSave();
        if (round++ == 0) {
            dialog.selectNameFilter(QStringLiteral("All files (*)"));
            dialog.selectFile(chosen);
        } else {
            shownSecondTime = dialog.selectedFiles().value(0);
            filterSecondTime = dialog.selectedNameFilter();
        }
        // `QFileDialog::accept` is protected, so it is called by name through the meta-object. The
        // chosen file does not exist, hence no overwrite question gets in the way.
        QMetaObject::invokeMethod(&dialog, "accept");
    };
    QTimer::singleShot(0, answer);
    EXPECT_EQ(prompts.saveFileName(), chosen.toStdString());
    QTimer::singleShot(0, answer);
    prompts.saveFileName();
    EXPECT_EQ(shownSecondTime, chosen);
    EXPECT_EQ(filterSecondTime, "All files");
    // An untouched dialog may report its folder as the selection, so both an empty string and a
    // folder are accepted.
    EXPECT_TRUE(prompts.dlgOpen().selectedFiles().value(0).isEmpty() ||
                QFileInfo(prompts.dlgOpen().selectedFiles().value(0)).isDir()); // the open dialog saw nothing of it
}

} // namespace
} // namespace quillary
