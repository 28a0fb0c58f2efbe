// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/prompts.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class QDialog;
class QFileDialog;
class QFontDialog;
class QMessageBox;
class QPrinter;
class QWidget;

namespace quillary {

// The boxes the user sees. They are built by the functions below (the About
// and keyboard shortcuts boxes in files of their own), so tests can check
// each one's texts, buttons, icon and default without showing it.
std::unique_ptr<QMessageBox> makeYesNoBox(const QString &text, const QString &caption, QWidget *parent);
std::unique_ptr<QMessageBox> makeYesNoDefaultNoBox(const QString &text, const QString &caption, QWidget *parent);
// Yes and No as makeYesNoDefaultNoBox, and a Merge button.
std::unique_ptr<QMessageBox> makeYesNoMergeBox(const QString &text, const QString &caption, QWidget *parent);
std::unique_ptr<QMessageBox> makeYesNoCancelBox(const QString &text, const QString &caption, QWidget *parent);
std::unique_ptr<QMessageBox> makeErrorBox(const QString &text, const QString &caption, QWidget *parent);
std::unique_ptr<QDialog> makeTextPrompt(const QString &caption, const QString &prompt, const QString &initial,
                                        QWidget *parent);

// The editor's font dialog, starting at `initial` (QFont::toString()).
std::unique_ptr<QFontDialog> makeFontDialog(const QString &initial, QWidget *parent);

// The note file dialogs. Each keeps the file name and filter chosen last.
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent);
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget *parent);
// The save dialog of an export to `format`: its files, its extension added.
std::unique_ptr<QFileDialog> makeExportDialog(ExportFormat format, QWidget *parent);

// Prompts shown as real modal boxes and file dialogs over `window`.
class DialogPrompts : public Prompts
{
public:
    explicit DialogPrompts(QWidget *window);
    ~DialogPrompts() override;

    bool askYesNo(const std::string &text, const std::string &caption) override;
    bool askYesNoDefaultNo(const std::string &text, const std::string &caption) override;
    OverwriteAnswer askYesNoMerge(const std::string &text, const std::string &caption) override;
    Answer askYesNoCancel(const std::string &text, const std::string &caption) override;
    std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                       const std::string &initial) override;
    std::optional<std::string> exportFileName(ExportFormat format, const std::string &suggested) override;
    std::optional<PrintPart> askPrint(bool sectionLoaded) override;
    void showPrintPreview(bool sectionLoaded, const std::function<void(PrintPart)> &paint) override;
    std::optional<std::string> openFileName() override;
    std::optional<std::string> saveFileName() override;
    void showError(const std::string &text, const std::string &caption) override;
    void showAbout(const AboutText &about) override;
    void showKeys(const KeyList &keys) override;
    std::optional<std::string> chooseFont(const std::string &initial) override;

    QFileDialog &dlgOpen();
    QFileDialog &dlgSave();

    // The folder a dialog starts in when nothing was chosen in it yet;
    // empty, or a folder that is gone, leaves it where it is.
    void setStartFolder(std::function<std::string()> folder) { m_startFolder = std::move(folder); }

    // The window's printer, which the print dialogs set up.
    void setPrinter(std::function<QPrinter &()> printer) { m_printer = std::move(printer); }

private:
    QWidget *owner() const;
    std::optional<std::string> askFileName(QFileDialog &dialog, QString &lastChosen);

    QWidget *m_window;
    std::unique_ptr<QFileDialog> m_dlgOpen;
    std::unique_ptr<QFileDialog> m_dlgSave;
    QString m_lastOpened;
    QString m_lastSaved;
    std::function<std::string()> m_startFolder;
    std::function<QPrinter &()> m_printer;
};

} // namespace quillary
