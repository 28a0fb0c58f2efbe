// SPDX-License-Identifier: GPL-3.0-or-later
// Printing and exporting from the window: Ctrl+P and the preview print the
// whole note or the loaded section on the window's printer (here a PDF
// file, read back with pdftotext), and the Export entries write the file
// the export dialog names. The real dialogs: their choices and where they start.
#include "windowfixture.h"
#include "window/dialogprompts.h"
#include "window/printdialogs.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace quillary {
namespace {

// The text of a PDF file, one line for each line pdftotext reads, blank ones left out.
std::vector<std::string> pdfLines(const std::string &path)
{
    // The "-" makes pdftotext write the text to its standard output, so no second file is needed.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(path), QStringLiteral("-")});
    // A tool that is missing, hangs or fails gives one line with the reason instead of an empty
    // list, so the caller's comparison fails with that reason in view.
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {"pdftotext failed: " + pdftotext.readAllStandardError().toStdString()};
    std::vector<std::string> lines;
    for (const QString &line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // pdftotext puts a form feed at the end of a page; without its removal it could stick to a
        // line or leave one that looks blank but is not.
        const QString trimmed = line.trimmed().remove(QChar(0x0C));
        if (!trimmed.isEmpty())
            lines.push_back(trimmed.toStdString());
    }
    return lines;
}

using Lines = std::vector<std::string>;

class PrintTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The printer is set up and handed over before the window opens, so that printing goes to
        // the file and not to a real device.
        pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
        pdfPrinter.setOutputFileName(QString::fromStdString(pdf));
        printer = &pdfPrinter;
        openWindow();
        // Three sections, counted from 0: Alpha with two lines, Beta with one, and Empty with a
        // title alone. The expected texts in the tables below depend on this content.
        writeBytes(note, "Alpha\r\na1\r\na2\r\n% ====\r\nBeta\r\nb1\r\n% ====\r\nEmpty\r\n% ====\r\n");
        document().openDocument(note);
    }

    QAction *exportEntry(const char *text) const
    {
        // The "&" that marks a menu's shortcut letter is taken out of a copy of the text before
        // comparing. The name is read as UTF-8 because the entries end in an ellipsis character.
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("exportMenu"))->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QString::fromUtf8(text))
                return action;
        }
        ADD_FAILURE() << "no export entry " << text;
        return nullptr;
    }

    // Must stay above `note` and `pdf`: members are initialized in the order of their declaration,
    // and both paths are built from this folder.
    QTemporaryDir m_dir;
    const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
    const std::string pdf = m_dir.filePath(QStringLiteral("printed.pdf")).toStdString();
    QPrinter pdfPrinter{QPrinter::HighResolution};
};

struct PrintCase {
    const char *name;
    int loaded; // the section loaded before printing; -1: the loaded one deleted
    // What the scripted dialog answers; no value stands for a cancelled dialog.
    std::optional<PrintPart> answer;
    std::string offersSection; // what ScriptedPrompts records for the choice
    // The first line is the note's name and the last the page number, with the section titles and
    // their lines between them.
    Lines printed;             // with the page's number; empty: nothing printed
};

// The third row deletes Alpha, so the whole note then consists of Beta and Empty, and the dialog
// has no section to offer.
const PrintCase printCases[] = {
    {"whole_note_every_section_in_order", 0, PrintPart::WholeNote, "section",
     {"note", "Alpha", "a1", "a2", "Beta", "b1", "Empty", "1"}},
    {"loaded_section_alone", 1, PrintPart::LoadedSection, "section", {"note", "Beta", "b1", "1"}},
    {"no_section_loaded_offers_only_the_note", -1, PrintPart::WholeNote, "", {"note", "Beta", "b1", "Empty", "1"}},
    {"cancelled_prints_nothing", 0, std::nullopt, "section", {}},
};

class PrintWithKey : public PrintTest, public testing::WithParamInterface<PrintCase> {};

TEST_P(PrintWithKey, PrintsThePartChosenInTheDialog)
{
    const PrintCase &row = GetParam();
    if (row.loaded >= 0)
        document().loadSection(row.loaded);
    else
        document().deleteSection(0); // the one loaded at the open
    prompts.printAnswers = {row.answer};
    // The key press goes to the editor, where the user would be typing, so this also checks that
    // the editor does not swallow the shortcut.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_P, Qt::ControlModifier);
    // Guards the back() calls below, which must not be made on an empty list.
    ASSERT_FALSE(prompts.asked.empty());
    ASSERT_EQ(prompts.asked.back().kind, "print");
    EXPECT_EQ(prompts.asked.back().text, row.offersSection);
    // A cancelled dialog must not even leave an empty PDF behind; the file's absence is the whole
    // check.
    if (row.printed.empty())
        EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    else
        EXPECT_EQ(pdfLines(pdf), row.printed);
}

INSTANTIATE_TEST_SUITE_P(Table, PrintWithKey, testing::ValuesIn(printCases), RowName());

TEST_F(PrintTest, PreviewLaysOutEachPartChosen)
{
    document().loadSection(0);
    // Both parts are laid out in turn within one preview and go to the same PDF file, so what can
    // be read afterwards is the last one.
    prompts.previewParts = {{PrintPart::WholeNote, PrintPart::LoadedSection}};
    // The entry is found by its text. If none matches, nothing is triggered and the check on the
    // recorded prompts below fails.
    for (QAction *action : window->findChild<QMenu *>(QStringLiteral("mnuApp"))->actions()) {
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print Preview"))
            action->trigger();
    }
    ASSERT_FALSE(prompts.asked.empty());
    ASSERT_EQ(prompts.asked.back().kind, "preview");
    EXPECT_EQ(prompts.asked.back().text, "section");
    // Laid out last: the loaded section.
    EXPECT_EQ(pdfLines(pdf), (Lines{"note", "Alpha", "a1", "a2", "1"}));
}

struct ExportCase {
    const char *name;
    const char *entry;
    const char *extension;
    // Just the start of the file is compared, because the rest of a PDF or HTML file is not fixed
    // here.
    std::string begins;
};

// In the Markdown row the backslash at the end of "a1" is a hard line break, which keeps a1 and a2
// on separate lines of one paragraph.
const ExportCase exportCases[] = {
    {"pdf", "PDF…", "pdf", "%PDF-"},
    {"html", "HTML…", "html", "<!DOCTYPE html>\n"},
    {"markdown", "Markdown…", "md", "# note\n\n## Alpha\n\na1\\\na2\n"},
    {"plain_text", "Plain text…", "txt", "note\n====\n\nAlpha\n-----\na1\na2\n"},
};

class ExportEntry : public PrintTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportEntry, WritesTheFileChosenBesideTheNote)
{
    const ExportCase &row = GetParam();
    const std::string out = m_dir.filePath(QStringLiteral("out.")).toStdString() + row.extension;
    prompts.exportAnswers = {out};
    exportEntry(row.entry)->trigger();
    // Exactly one prompt: the export dialog, with no error box after it.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "export");
    EXPECT_EQ(prompts.asked[0].caption, row.extension);
    // The proposal keeps the folder and the base name and swaps the extension: note.qlet gives
    // note.md for Markdown.
    EXPECT_EQ(prompts.asked[0].text, m_dir.filePath(QStringLiteral("note.")).toStdString() + row.extension)
        << "proposed beside the note, named after it";
    // A file shorter than the expected start gives a shorter string here, and so a failed
    // comparison, not an exception.
    EXPECT_EQ(readBytes(out).substr(0, row.begins.size()), row.begins);
}

INSTANTIATE_TEST_SUITE_P(Table, ExportEntry, testing::ValuesIn(exportCases), RowName());

TEST_F(PrintTest, ExportOfTheNoteLeavesOutTextNotAccepted)
{
    document().loadSection(0);
    // The text is in the editor but has not been accepted into the note, and the export must take
    // the note.
    type(QStringLiteral("\nnot accepted"));
    const std::string out = m_dir.filePath(QStringLiteral("out.txt")).toStdString();
    prompts.exportAnswers = {out};
    exportEntry("Plain text…")->trigger();
    EXPECT_EQ(readBytes(out).find("not accepted"), std::string::npos);
}

TEST_F(PrintTest, ExportCancelledWritesNothingAndAFailureShowsTheErrorBox)
{
    // The answers are used in order: the first export is cancelled, and the second gets a path in
    // the folder "gone", which was not created, so writing there fails.
    prompts.exportAnswers = {std::nullopt, m_dir.filePath(QStringLiteral("gone/out.html")).toStdString()};
    exportEntry("HTML…")->trigger();
    // A cancel is not an error, so no box may have appeared before the second export.
    EXPECT_TRUE(prompts.errors().empty());
    exportEntry("HTML…")->trigger();
    EXPECT_EQ(prompts.errors(), std::vector<std::string>{"Invalid filename."});
}

} // namespace
} // namespace quillary

namespace quillary {
namespace {

// Matching on the title alone could pick another widget called "Note", so it must also contain a
// radio button. Returns null if there is no such widget.
QWidget *noteTab(QPrintDialog &dialog)
{
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        if (widget->windowTitle() == QStringLiteral("Note") && widget->findChild<QRadioButton *>())
            return widget;
    }
    return nullptr;
}

TEST(RealPrintDialogs, NoteTabChoosesTheWholeNoteUnlessTheLoadedSectionIsPicked)
{
    QPrinter printer;
    // The dialog is built once with a loaded section and once without; the whole note is
    // preselected both times.
    for (const bool sectionLoaded : {true, false}) {
        const auto dialog = makePrintDialog(printer, sectionLoaded, nullptr);
        ASSERT_NE(noteTab(*dialog), nullptr);
        auto *whole = dialog->findChild<QRadioButton *>(QStringLiteral("wholeNote"));
        auto *section = dialog->findChild<QRadioButton *>(QStringLiteral("loadedSection"));
        ASSERT_TRUE(whole && section);
        EXPECT_EQ(whole->text(), QStringLiteral("&Whole note"));
        EXPECT_EQ(section->text(), QStringLiteral("&Loaded section"));
        EXPECT_TRUE(whole->isChecked());
        EXPECT_EQ(section->isEnabled(), sectionLoaded);
        EXPECT_EQ(chosenPrintPart(*dialog), PrintPart::WholeNote);
        // setChecked() works on a disabled button too, so the link from button to part is tested
        // in both rounds, although a user could not click it in the second.
        section->setChecked(true);
        EXPECT_EQ(chosenPrintPart(*dialog), PrintPart::LoadedSection);
    }
}

TEST(RealPrintDialogs, PreviewLaysOutThePartChosenInItsToolBar)
{
    QPrinter printer;
    // Declared before the preview because the callback writes to it by reference. It keeps the
    // order of the layouts, so the final check also catches an extra one.
    std::vector<PrintPart> painted;
    const auto preview = makePrintPreview(printer, true, [&painted](PrintPart part) { painted.push_back(part); },
                                          nullptr);
    auto *choice = preview->findChild<QComboBox *>(QStringLiteral("printPart"));
    ASSERT_NE(choice, nullptr);
    EXPECT_NE(qobject_cast<QToolBar *>(choice->parentWidget()), nullptr) << "in the preview's tool bar";
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), QStringLiteral("Whole note"));
    EXPECT_EQ(choice->itemText(1), QStringLiteral("Loaded section"));
    // The preview is never shown, so the signal that asks for the pages is sent by hand. The
    // change of choice below must then cause the second layout by itself.
    emit preview->paintRequested(&printer);
    choice->setCurrentIndex(1); // lays the pages out again
    EXPECT_EQ(painted, (std::vector<PrintPart>{PrintPart::WholeNote, PrintPart::LoadedSection}));

    // With no section loaded the choice is still there but disabled, which leaves the whole note.
    const auto withoutSection = makePrintPreview(printer, false, [](PrintPart) {}, nullptr);
    EXPECT_FALSE(withoutSection->findChild<QComboBox *>(QStringLiteral("printPart"))->isEnabled());
}

struct ExportDialogCase {
    const char *name;
    ExportFormat format;
    QString caption;
    QString filter;
    QString suffix;
};

class RealExportDialog : public testing::TestWithParam<ExportDialogCase> {};

TEST_P(RealExportDialog, SavesFilesOfItsFormat)
{
    const ExportDialogCase &c = GetParam();
    const auto dialog = makeExportDialog(c.format, nullptr);
    EXPECT_EQ(dialog->windowTitle(), c.caption);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The order counts: a file dialog starts with the first filter, so the format's own comes
    // before the one for all files.
    EXPECT_EQ(dialog->nameFilters(), (QStringList{c.filter, QStringLiteral("All files (*)")}));
    // Qt adds this suffix to a name typed without one; it is given without the dot.
    EXPECT_EQ(dialog->defaultSuffix(), c.suffix);
    // With this option off, the dialog asks before it replaces an existing file.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
}

INSTANTIATE_TEST_SUITE_P(Formats, RealExportDialog, testing::Values(
    ExportDialogCase{"pdf", ExportFormat::Pdf, "Export as PDF", "PDF files (*.pdf)", "pdf"},
    ExportDialogCase{"html", ExportFormat::Html, "Export as HTML", "HTML pages (*.html)", "html"},
    ExportDialogCase{"markdown", ExportFormat::Markdown, "Export as Markdown", "Markdown files (*.md)", "md"},
    ExportDialogCase{"plain_text", ExportFormat::PlainText, "Export as plain text", "Text files (*.txt)", "txt"}),
    RowName());

TEST(RealExportDialogPrompt, StartsBesideTheNoteWithItsNameProposed)
{
    QTemporaryDir folder;
    const QString proposed = folder.filePath(QStringLiteral("note.html"));
    QWidget window;
    DialogPrompts prompts(&window);
    QString shownFolder;
    QStringList shownFiles;
    // exportFileName() does not return until its dialog is closed, so the code that inspects the
    // dialog is queued beforehand and runs from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        std::function<void()> look = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, look);
                return;
            }
            // Folder and file are copied out while the dialog is still open. The rejection then
            // ends the waiting call, which reports the cancel as no value.
            shownFolder = dialog->directory().absolutePath();
            shownFiles = dialog->selectedFiles();
            dialog->reject();
        };
        look();
    });
    EXPECT_EQ(prompts.exportFileName(ExportFormat::Html, proposed.toStdString()), std::nullopt);
    EXPECT_EQ(shownFolder, folder.path());
    EXPECT_EQ(shownFiles, QStringList{proposed});
}

} // namespace
} // namespace quillary
