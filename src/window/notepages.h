// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/noteexport.h"

#include <memory>
#include <string>

class QPagedPaintDevice;
class QTextDocument;

namespace quillary {

// The note laid out for pages, as printed and as a PDF: the title (when it
// has one) and each section's name as headings, each line of its text a
// paragraph that wraps, all shown as the editor shows the bytes.
std::unique_ptr<QTextDocument> notePages(const ExportedNote &note);

// Prints the note on `device`: a printer as its dialog set it up, or a PDF writer.
void printNotePages(const ExportedNote &note, QPagedPaintDevice &device);

// Writes the note to `path` as a PDF file, through the safe writer; throws
// IoError when the file cannot be written.
void writeNotePdf(const ExportedNote &note, const std::string &path);

// Writes the note to `path` in `format`; throws IoError.
void exportNote(ExportFormat format, const ExportedNote &note, const std::string &path);

} // namespace quillary
