// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/about.h"
#include "document/keylist.h"
#include "document/noteexport.h"

#include <functional>
#include <optional>
#include <string>

namespace quillary {

enum class Answer { Yes, No, Cancel };

// The answers to writing over a file another program changed.
enum class OverwriteAnswer { Yes, No, Merge };

// What the print dialogs print.
enum class PrintPart { WholeNote, LoadedSection };

// The caption of the program's own questions.
inline constexpr char kQuestionCaption[] = "Quillex";

// Every question the program asks the user goes through here, so that tests
// can answer without a person. Texts and paths are bytes.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Yes/No, Yes the default, no icon.
    virtual bool askYesNo(const std::string &text, const std::string &caption) = 0;
    // Yes/No with a question icon, No the default; Esc answers No.
    virtual bool askYesNoDefaultNo(const std::string &text, const std::string &caption) = 0;
    // Yes/No/Merge with a question icon, No the default; Esc answers No.
    virtual OverwriteAnswer askYesNoMerge(const std::string &text, const std::string &caption) = 0;
    // Yes/No/Cancel with a question icon, Yes the default; Esc answers Cancel.
    virtual Answer askYesNoCancel(const std::string &text, const std::string &caption) = 0;
    // A one-line prompt filled with `initial`, all of it selected; nothing on Cancel.
    virtual std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                               const std::string &initial) = 0;
    // The open and save dialogs; nothing when cancelled.
    virtual std::optional<std::string> openFileName() = 0;
    virtual std::optional<std::string> saveFileName() = 0;
    // The save dialog of an export to `format`, showing `suggested` (a path
    // beside the note) or, when it is empty, where the file dialogs start;
    // nothing when cancelled.
    virtual std::optional<std::string> exportFileName(ExportFormat format, const std::string &suggested) = 0;
    // The print dialog for the window's printer, with the choice of the part
    // to print; the loaded section only when `sectionLoaded`. Nothing when
    // cancelled; otherwise the window then prints the part on that printer.
    virtual std::optional<PrintPart> askPrint(bool sectionLoaded) = 0;
    // The print preview of the window's printer, with the same choice:
    // `paint` lays the part chosen out on that printer, at first and after
    // each change; the preview's own print button prints it.
    virtual void showPrintPreview(bool sectionLoaded, const std::function<void(PrintPart)> &paint) = 0;
    // The standard error box: error icon and OK.
    virtual void showError(const std::string &text, const std::string &caption) = 0;
    // The program's icon, name, version and licence, and OK.
    virtual void showAbout(const AboutText &about) = 0;
    // Every key and what it does, and Close.
    virtual void showKeys(const KeyList &keys) = 0;
    // The font dialog, starting at `initial`; fonts are the toolkit's
    // descriptions of them. The chosen one, nothing when cancelled.
    virtual std::optional<std::string> chooseFont(const std::string &initial) = 0;
};

} // namespace quillary
