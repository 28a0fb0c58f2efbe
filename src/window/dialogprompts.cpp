// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dialogprompts.h"

#include "editor/bytetext.h"
#include "window/aboutbox.h"
#include "window/printdialogs.h"
#include "window/shortcutsbox.h"
#include "window/windowtitle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

// Longest name the prompt lets the user type; a longer existing name is
// still shown whole, so that OK without typing keeps it.
constexpr int nameLengthLimit = 255;

// Shared base of the question and error boxes below. The box comes back not yet run, so a caller
// can still add buttons or set the escape button; `byDefault` has to be one of `buttons`.
std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, const QString &text, const QString &caption,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault,
                                     QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(icon, titleForWindowSystem(caption), text, buttons, parent);
    box->setDefaultButton(byDefault);
    return box;
}

} // namespace

// Enter answers Yes. No escape button is set, so Qt gives Escape to the single button with the No
// role.
std::unique_ptr<QMessageBox> makeYesNoBox(const QString &text, const QString &caption, QWidget *parent)
{
    return makeBox(QMessageBox::NoIcon, text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, parent);
}

std::unique_ptr<QMessageBox> makeYesNoDefaultNoBox(const QString &text, const QString &caption, QWidget *parent)
{
    // For questions whose Yes loses something: a stray Enter keeps it.
    auto box = makeBox(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                       parent);
    // Escape and closing the window answer No too, also in makeYesNoMergeBox(), which adds a third
    // button to this box.
    box->setEscapeButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> makeYesNoMergeBox(const QString &text, const QString &caption, QWidget *parent)
{
    // The overwrite question's box, with a way that loses neither side.
    auto box = makeYesNoDefaultNoBox(text, caption, parent);
    // A button added by text has no StandardButton value for exec() to return, so askYesNoMerge()
    // recognises it by this object name. Keep the two in step.
    box->addButton(QObject::tr("&Merge"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("btnMerge"));
    return box;
}

std::unique_ptr<QMessageBox> makeYesNoCancelBox(const QString &text, const QString &caption, QWidget *parent)
{
    auto box = makeBox(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Yes, parent);
    // Dismissing the box means Cancel, not No: askYesNoCancel() reports the two as different
    // answers.
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString &text, const QString &caption, QWidget *parent)
{
    return makeBox(QMessageBox::Critical, text, caption, QMessageBox::Ok, QMessageBox::Ok, parent);
}

// A one-line text dialog. It has no accessor for the result: askText() looks up the child named
// "field" once the dialog is accepted, so that name must stay the same in both places.
std::unique_ptr<QDialog> makeTextPrompt(const QString &caption, const QString &prompt, const QString &initial,
                                        QWidget *parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setWindowTitle(titleForWindowSystem(caption));
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLabel(prompt, dialog.get()));
    auto *field = new QLineEdit(dialog.get());
    field->setObjectName(QStringLiteral("field"));
    // An initial text of 300 characters raises the limit to 300; one of 20 leaves it at 255.
    field->setMaxLength(std::max<int>(nameLengthLimit, int(initial.size())));
    field->setText(initial);
    field->selectAll();
    // A name is one line: pasted text keeps only its first line, as a
    // one-line field on other desktops does, or the note file would break.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        // "ab\r\ncd" has its first break at index 2 and becomes "ab"; a text that starts with a
        // break becomes empty. The setText() below does not emit textEdited, so this handler does
        // not call itself.
        const qsizetype lineBreak = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineBreak >= 0)
            field->setText(text.left(lineBreak));
    });
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

namespace {

// A file dialog for files named `filter` ("Quillets (*.qlet)"), which adds
// `suffix` to a name typed without one.
std::unique_ptr<QFileDialog> makeFileDialog(QFileDialog::AcceptMode mode, const QString &name, const QString &filter,
                                            const QString &suffix, QWidget *parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    // A typed name need not exist: opening it then reports the missing file.
    dialog->setFileMode(QFileDialog::AnyFile);
    // "*" rather than "*.*", which here would hide files without a dot.
    dialog->setNameFilters({filter, QStringLiteral("All files (*)")});
    // The filter list then reads "Quillets" without the pattern in brackets.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Qt's own dialog behaves the same on every desktop, default suffix included.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // "notes" becomes "notes.qlet" when the suffix is "qlet"; a name that already has a suffix
    // keeps it.
    dialog->setDefaultSuffix(suffix);
    dialog->setSizeGripEnabled(true);
    // Enter on a name the completer offered closes the dialog but can leave
    // the completer's popup open over the window, holding the keyboard.
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(), [owner = dialog.get()] {
        for (QCompleter *completer : owner->findChildren<QCompleter *>())
            completer->popup()->hide();
    });
    return dialog;
}

} // namespace

namespace {

// The name the font database gives the style of `font`: Qt's dialog takes a
// font without one for the family's last matching style, say "Oblique" for
// DejaVu Sans Mono, whose upright style is named "Book".
QString styleNameOf(const QFont &font)
{
    // Tries the family's styles in the database's order and takes the first that agrees in both
    // weight and slant.
    for (const QString &style : QFontDatabase::styles(font.family())) {
        const QFont candidate = QFontDatabase::font(font.family(), style, font.pointSize());
        if (candidate.weight() == font.weight() && candidate.style() == font.style())
            return style;
    }
    // No style matched: the empty name leaves the choice of style to Qt.
    return {};
}

} // namespace

// `initial` is a font in the form QFont::toString() writes, as chooseFont() returns it. Text that
// does not parse is treated like an empty one.
std::unique_ptr<QFontDialog> makeFontDialog(const QString &initial, QWidget *parent)
{
    QFont font;
    // Notes are often lists and tables: with no font of the user's yet,
    // the dialog starts at the desktop's fixed-width one.
    if (initial.isEmpty() || !font.fromString(initial))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A style name that came with the user's font is kept; only a missing one is looked up.
    if (font.styleName().isEmpty())
        font.setStyleName(styleNameOf(font));
    auto dialog = std::make_unique<QFontDialog>(font, parent);
    dialog->setObjectName(QStringLiteral("dlgFont"));
    dialog->setWindowTitle(QStringLiteral("Font"));
    return dialog;
}

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent)
{
    return makeFileDialog(QFileDialog::AcceptOpen, QStringLiteral("dlgOpen"), QStringLiteral("Quillets (*.qlet)"),
                          QStringLiteral("qlet"), parent);
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget *parent)
{
    return makeFileDialog(QFileDialog::AcceptSave, QStringLiteral("dlgSave"), QStringLiteral("Quillets (*.qlet)"),
                          QStringLiteral("qlet"), parent);
}

// Looks up the texts for `format` and builds a save dialog from them. Unlike the open and save
// dialogs, it is built anew for each export.
std::unique_ptr<QFileDialog> makeExportDialog(ExportFormat format, QWidget *parent)
{
    struct Texts {
        ExportFormat format;
        const char *caption;
        const char *filter;
    };
    // Each format passed in needs a row here, because the lookup below dereferences what it finds
    // directly.
    static constexpr Texts texts[] = {
        {ExportFormat::Pdf, "Export as PDF", "PDF files (*.pdf)"},
        {ExportFormat::Html, "Export as HTML", "HTML pages (*.html)"},
        {ExportFormat::Markdown, "Export as Markdown", "Markdown files (*.md)"},
        {ExportFormat::PlainText, "Export as plain text", "Text files (*.txt)"},
    };
    const Texts &chosen = *std::find_if(std::begin(texts), std::end(texts),
                                        [format](const Texts &t) { return t.format == format; });
    // The format's name doubles as the default suffix, so it must be usable as a file extension.
    auto dialog = makeFileDialog(QFileDialog::AcceptSave, QStringLiteral("dlgExport"), QString::fromUtf8(chosen.filter),
                                 QString::fromStdString(exportFormatName(format)), parent);
    dialog->setWindowTitle(QString::fromUtf8(chosen.caption));
    return dialog;
}

// `window` is the parent of the two file dialogs that are kept, and the owner of the other dialogs
// when no window is active.
DialogPrompts::DialogPrompts(QWidget *window)
    : m_window(window)
{
}

// The dialog is kept for later calls, so its parent is the main window and not owner(): the active
// window may be a passing dialog, which would delete its children when it goes.
QFileDialog &DialogPrompts::dlgOpen()
{
    // Built on first use: a file dialog is too slow to build at start-up.
    if (!m_dlgOpen)
        m_dlgOpen = makeOpenDialog(m_window);
    return *m_dlgOpen;
}

QFileDialog &DialogPrompts::dlgSave()
{
    if (!m_dlgSave)
        m_dlgSave = makeSaveDialog(m_window);
    return *m_dlgSave;
}

// Defined where the dialog classes are complete, as smart pointers to them need in order to delete
// what they hold.
DialogPrompts::~DialogPrompts() = default;

// A question raised while another dialog is open belongs over that dialog. activeWindow() is null
// when the program does not have the focus; the main window then serves.
QWidget *DialogPrompts::owner() const
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : m_window;
}

// True for Yes alone; Escape or closing the box counts as No. The temporary box lives until the
// comparison is done.
bool DialogPrompts::askYesNo(const std::string &text, const std::string &caption)
{
    return makeYesNoBox(decodeBytes(text), decodeBytes(caption), owner())->exec() == QMessageBox::Yes;
}

bool DialogPrompts::askYesNoDefaultNo(const std::string &text, const std::string &caption)
{
    return makeYesNoDefaultNoBox(decodeBytes(text), decodeBytes(caption), owner())->exec() == QMessageBox::Yes;
}

// Compares the clicked button itself instead of the result of exec(), which has no standard value
// for Merge. The box is held in a variable because its buttons are examined after it closes.
OverwriteAnswer DialogPrompts::askYesNoMerge(const std::string &text, const std::string &caption)
{
    const auto box = makeYesNoMergeBox(decodeBytes(text), decodeBytes(caption), owner());
    box->exec();
    if (box->clickedButton() == box->button(QMessageBox::Yes))
        return OverwriteAnswer::Yes;
    if (box->clickedButton() == box->findChild<QAbstractButton *>(QStringLiteral("btnMerge")))
        return OverwriteAnswer::Merge;
    // Reached by No, and by Escape or closing the box, since No is the escape button.
    return OverwriteAnswer::No;
}

Answer DialogPrompts::askYesNoCancel(const std::string &text, const std::string &caption)
{
    switch (makeYesNoCancelBox(decodeBytes(text), decodeBytes(caption), owner())->exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Covers Cancel and, through the escape button, a dismissed box.
    default:
        return Answer::Cancel;
    }
}

// Nothing is returned on Cancel, while OK on an empty field gives an empty string; callers can
// tell the two apart.
std::optional<std::string> DialogPrompts::askText(const std::string &caption, const std::string &prompt,
                                                  const std::string &initial)
{
    const auto dialog = makeTextPrompt(decodeBytes(caption), decodeBytes(prompt), decodeBytes(initial), owner());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return encodeText(dialog->findChild<QLineEdit *>(QStringLiteral("field"))->text());
}

// Runs any of the file dialogs. `lastChosen` goes both ways: it preselects a file, and it takes
// the new choice once the dialog is accepted. Cancelling leaves it unchanged.
std::optional<std::string> DialogPrompts::askFileName(QFileDialog &dialog, QString &lastChosen)
{
    // The start folder counts only until a file has been chosen; from then on the last choice
    // leads. `m_startFolder` may be unset, and a folder that does not exist leaves the dialog's
    // directory alone.
    if (lastChosen.isEmpty() && m_startFolder) {
        const QString folder = QFile::decodeName(QByteArray::fromStdString(m_startFolder()));
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog.setDirectory(folder);
    }
    dialog.selectFile(lastChosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    lastChosen = dialog.selectedFiles().first();
    // Goes back to bytes with the file name encoding, the reverse of the decodeName() calls used
    // for names coming in.
    return QFile::encodeName(lastChosen).toStdString();
}

std::optional<std::string> DialogPrompts::exportFileName(ExportFormat format, const std::string &suggested)
{
    const auto dialog = makeExportDialog(format, owner());
    // A local copy stands in for the remembered name, so an export neither uses nor changes what
    // the open and save dialogs remember. With an empty suggestion the start folder applies.
    QString chosen = QFile::decodeName(QByteArray::fromStdString(suggested));
    return askFileName(*dialog, chosen);
}

// The part to print is read from the dialog after it is accepted; a dismissed dialog gives
// nothing, which tells the caller not to print.
std::optional<PrintPart> DialogPrompts::askPrint(bool sectionLoaded)
{
    const auto dialog = makePrintDialog(m_printer(), sectionLoaded, owner());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return chosenPrintPart(*dialog);
}

// Blocks until the preview is closed and destroyed, so whatever `paint` refers to must last for
// the whole call.
void DialogPrompts::showPrintPreview(bool sectionLoaded, const std::function<void(PrintPart)> &paint)
{
    makePrintPreview(m_printer(), sectionLoaded, paint, owner())->exec();
}

// Opening and saving remember their last file separately: choosing a name to save under does not
// move the open dialog.
std::optional<std::string> DialogPrompts::openFileName()
{
    return askFileName(dlgOpen(), m_lastOpened);
}

std::optional<std::string> DialogPrompts::saveFileName()
{
    return askFileName(dlgSave(), m_lastSaved);
}

void DialogPrompts::showError(const std::string &text, const std::string &caption)
{
    makeErrorBox(decodeBytes(text), decodeBytes(caption), owner())->exec();
}

void DialogPrompts::showAbout(const AboutText &about)
{
    makeAboutBox(about, owner())->exec();
}

void DialogPrompts::showKeys(const KeyList &keys)
{
    makeShortcutsBox(keys, owner())->exec();
}

// The result is written by QFont::toString(), so it can be passed back as `initial` next time.
// Nothing is returned when the user cancels.
std::optional<std::string> DialogPrompts::chooseFont(const std::string &initial)
{
    const std::unique_ptr<QFontDialog> dialog = makeFontDialog(QString::fromStdString(initial), owner());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->selectedFont().toString().toStdString();
}

} // namespace quillary
