// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/prompts.h"

#include <functional>
#include <memory>

class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace quillary {

// The print dialog for `printer`, with a tab "Note" that chooses the part to
// print: "Whole note", or "Loaded section" where `sectionLoaded`.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter &printer, bool sectionLoaded, QWidget *parent);
// The part chosen in a dialog that makePrintDialog built.
PrintPart chosenPrintPart(const QPrintDialog &dialog);

// The print preview of `printer`; `paint` lays out the part chosen in its
// tool bar ("Whole note" or "Loaded section", where `sectionLoaded`).
std::unique_ptr<QPrintPreviewDialog> makePrintPreview(QPrinter &printer, bool sectionLoaded,
                                                      const std::function<void(PrintPart)> &paint, QWidget *parent);

} // namespace quillary
