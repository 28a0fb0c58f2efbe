// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/printdialogs.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace quillary {

// Adds a choice between the whole note and the loaded section to Qt's print dialog and print
// preview. The dialog's choice is read afterwards by chosenPrintPart(), which finds the radio
// button by its object name, so both functions must use the same one. The preview instead passes
// its current choice to `paint` at each paint request. Both dialogs keep a pointer to the caller's
// printer, which must outlive them.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter &printer, bool sectionLoaded, QWidget *parent)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    auto *choice = new QWidget;
    choice->setWindowTitle(QObject::tr("Note"));
    auto *layout = new QVBoxLayout(choice);
    auto *wholeNote = new QRadioButton(QObject::tr("&Whole note"), choice);
    wholeNote->setObjectName(QStringLiteral("wholeNote"));
    wholeNote->setChecked(true);
    auto *loadedSection = new QRadioButton(QObject::tr("&Loaded section"), choice);
    loadedSection->setObjectName(QStringLiteral("loadedSection"));
    // Disabled, it cannot be clicked, so the choice stays on the whole note.
    loadedSection->setEnabled(sectionLoaded);
    layout->addWidget(wholeNote);
    layout->addWidget(loadedSection);
    layout->addStretch(1);
    dialog->setOptionTabs({choice});
    return dialog;
}

PrintPart chosenPrintPart(const QPrintDialog &dialog)
{
    const auto *loadedSection = dialog.findChild<QRadioButton *>(QStringLiteral("loadedSection"));
    return loadedSection && loadedSection->isChecked() ? PrintPart::LoadedSection : PrintPart::WholeNote;
}

std::unique_ptr<QPrintPreviewDialog> makePrintPreview(QPrinter &printer, bool sectionLoaded,
                                                      const std::function<void(PrintPart)> &paint, QWidget *parent)
{
    auto preview = std::make_unique<QPrintPreviewDialog>(&printer, parent);
    auto *choice = new QComboBox(preview.get());
    choice->setObjectName(QStringLiteral("printPart"));
    choice->addItem(QObject::tr("Whole note"), int(PrintPart::WholeNote));
    if (sectionLoaded)
        choice->addItem(QObject::tr("Loaded section"), int(PrintPart::LoadedSection));
    choice->setEnabled(sectionLoaded);
    // The preview's own tool bar, beside its page and zoom controls.
    if (auto *toolBar = preview->findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addWidget(choice);
    } else {
        // With no tool bar to sit in, the box stays unseen but still serves the paint handler,
        // with its first item, the whole note, as the choice.
        choice->hide();
    }
    // The handler keeps its own copy of `paint`, so the caller's function object may go; what that
    // function refers to must last as long as the preview.
    QObject::connect(preview.get(), &QPrintPreviewDialog::paintRequested, choice,
                     [choice, paint](QPrinter *) { paint(PrintPart(choice->currentData().toInt())); });
    if (auto *pages = preview->findChild<QPrintPreviewWidget *>()) {
        // Updating the preview requests painting again, which runs the handler above with the new
        // choice.
        QObject::connect(choice, &QComboBox::currentIndexChanged, pages, &QPrintPreviewWidget::updatePreview);
    }
    return preview;
}

} // namespace quillary
