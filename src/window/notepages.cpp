// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/notepages.h"

#include "editor/bytetext.h"
#include "fileio/safewrite.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quillary {

namespace {

QTextCharFormat headingText(qreal pointSize)
{
    QTextCharFormat format;
    format.setFontPointSize(pointSize);
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextBlockFormat headingBlock(int level)
{
    QTextBlockFormat format;
    format.setHeadingLevel(level);
    format.setTopMargin(level == 1 ? 0 : 14);
    format.setBottomMargin(6);
    // A heading stays on the page of the text below it.
    format.setNonBreakableLines(true);
    return format;
}

} // namespace

std::unique_ptr<QTextDocument> notePages(const ExportedNote &note)
{
    auto pages = std::make_unique<QTextDocument>();
    QTextOption option = pages->defaultTextOption();
    // A word longer than the line breaks, as it does in the editor.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pages->setDefaultTextOption(option);
    QFont font = pages->defaultFont();
    font.setPointSize(11);
    // No ligatures where the script does not need them, so that the text of
    // a PDF reads and searches as typed ("fi", not the one character "ﬁ").
    font.setStyleStrategy(QFont::PreferNoShaping);
    pages->setDefaultFont(font);

    QTextCursor cursor(pages.get());
    const QTextCharFormat body;
    bool first = true;
    const auto addBlock = [&](const QTextBlockFormat &block, const QTextCharFormat &format, const std::string &bytes) {
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, format);
        cursor.setCharFormat(format);
        cursor.insertText(decodeBytes(bytes), format);
        first = false;
    };
    if (!note.title.empty())
        addBlock(headingBlock(1), headingText(18), note.title);
    for (const TSection &section : note.sections) {
        addBlock(headingBlock(2), headingText(14), section.Name);
        for (const std::string &line : section.Lines)
            addBlock(QTextBlockFormat(), body, line);
    }
    return pages;
}

void printNotePages(const ExportedNote &note, QPagedPaintDevice &device)
{
    notePages(note)->print(&device);
}

void writeNotePdf(const ExportedNote &note, const std::string &path)
{
    // Laid out in memory, so that the file is written as every other: whole
    // or not at all, its failure an IoError.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(decodeBytes(note.title));
        writer.setCreator(QStringLiteral("Quillary"));
        printNotePages(note, writer);
    }
    writeFileSafely(path, std::string_view(pdf.data().constData(), std::size_t(pdf.data().size())));
}

void exportNote(ExportFormat format, const ExportedNote &note, const std::string &path)
{
    switch (format) {
    case ExportFormat::Pdf:
        writeNotePdf(note, path);
        return;
    case ExportFormat::Html:
        writeFileSafely(path, exportHtml(note));
        return;
    case ExportFormat::Markdown:
        writeFileSafely(path, exportMarkdown(note));
        return;
    case ExportFormat::PlainText:
        writeFileSafely(path, exportPlainText(note));
        return;
    }
}

} // namespace quillary
