// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillary {

// The formats a note is exported to; PDF is laid out by the window's printing.
enum class ExportFormat { Pdf, Html, Markdown, PlainText };

// The name the command line gives a format, which is also its file
// extension: "pdf", "html", "md", "txt".
std::string exportFormatName(ExportFormat format);
std::optional<ExportFormat> exportFormatNamed(std::string_view name);

// What an export shows: a title and the sections, each headed by its name.
struct ExportedNote {
    std::string title;
    const SectionList &sections;
};

// The title of a note exported to `outputPath`: the note file's name without
// its extension, or the output's for a note that has no file yet.
std::string exportTitle(const std::string &noteFile, const std::string &outputPath);

// Where the export dialog proposes to write: beside the note, named as the
// note with the format's extension; empty for a note that has no file yet.
std::string exportPathFor(const std::string &noteFile, ExportFormat format);

// The note as one UTF-8 file of the text formats (not PDF). Names and text
// read as the editor shows them (fileio/shownbytes.h).
// HTML: one page, a table of contents linking to the sections, names as
// headings, each text kept in its lines, everything escaped.
std::string exportHtml(const ExportedNote &note);
// Markdown: the title and the names as headings, the text as paragraphs
// with hard line breaks; every character that Markdown reads as markup is
// escaped, so the page shows the text as written.
std::string exportMarkdown(const ExportedNote &note);
// Plain text: each name underlined, its text below, a blank line between sections.
std::string exportPlainText(const ExportedNote &note);

} // namespace quillary
