// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the note and exporting it: the window hands the note's sections,
// as accepted, to the pages and the exporters.
#include "window/tfrmmain.h"

#include "document/noteexport.h"
#include "window/notepages.h"

#include <QMenu>
#include <QPrinter>

namespace quillary {

// Builds the export menu and carries out printing and exporting. A print command or the preview
// yields a part of the note, which printPart turns into a list of sections and lays out on the
// printer; an export entry asks for a path and writes all sections there. Both read the sections
// from the document, not the text in the editor.
QMenu *TfrmMain::buildExportMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("exportMenu"));
    const std::pair<QString, ExportFormat> entries[] = {
        {tr("&PDF…"), ExportFormat::Pdf},
        {tr("&HTML…"), ExportFormat::Html},
        {tr("&Markdown…"), ExportFormat::Markdown},
        {tr("Plain &text…"), ExportFormat::PlainText},
    };
    for (const auto &[text, format] : entries) {
        // The format is copied into each lambda, since the array is gone by the time an entry is
        // chosen.
        connect(menu->addAction(text), &QAction::triggered, this,
                [this, format = format] { runStep([this, format] { exportNoteAs(format); }); });
    }
    return menu;
}

QPrinter &TfrmMain::printer()
{
    // A printer given in the window options wins, and no other is then created.
    if (m_givenPrinter)
        return *m_givenPrinter;
    // Made at first use: finding the printers can take a while.
    if (!m_ownPrinter)
        m_ownPrinter = std::make_unique<QPrinter>();
    return *m_ownPrinter;
}

void TfrmMain::printNote()
{
    // No answer means nothing is printed. The flag tells the dialog whether a section is loaded;
    // an index below 0 means none is.
    if (const std::optional<PrintPart> part = m_prompts.askPrint(m_document.loadedSection() >= 0))
        printPart(*part);
}

void TfrmMain::previewNote()
{
    m_prompts.showPrintPreview(m_document.loadedSection() >= 0, [this](PrintPart part) { printPart(part); });
}

void TfrmMain::printPart(PrintPart part)
{
    const SectionList &sections = m_document.sections();
    const int loaded = m_document.loadedSection();
    // With section 2 of 5 loaded, this holds a copy of sections[2] alone; with none loaded it
    // stays empty.
    const SectionList loadedOnly = part == PrintPart::LoadedSection && loaded >= 0
        ? SectionList{sections[std::size_t(loaded)]}
        : SectionList();
    const std::string title = exportTitle(m_document.currentFileName(), {});
    printNotePages({title, part == PrintPart::LoadedSection ? loadedOnly : sections}, printer());
}

void TfrmMain::exportNoteAs(ExportFormat format)
{
    const std::string &noteFile = m_document.currentFileName();
    const std::optional<std::string> path = m_prompts.exportFileName(format, exportPathFor(noteFile, format));
    if (path)
        exportNote(format, {exportTitle(noteFile, *path), m_document.sections()}, *path);
}

} // namespace quillary
