// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes a person really sees, shown by the real window over its real
// prompts: their texts, caption, icon, buttons and default, answered by keys.
#include "../support/otherprogram.h"
#include "window/dialogprompts.h"
#include "document/keylist.h"
#include "document/recoveryfolder.h"
#include "window/recoverybar.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace quillary {
namespace {

// Answers modal boxes from inside their own event loops. A test arms a timer, then calls the
// action that blocks in a dialog; the timer's callback runs in the dialog's loop, notes the box in
// a SeenBox and presses a key, and the action returns with that answer. Arming has to come first,
// because nothing after the blocking call runs until the dialog closes. The callbacks write
// through references to the test's locals, so a box must come while those still live. The test
// then compares the record with the expected box and checks what the answer did to the document or
// its file.
struct SeenBox {
    QString text;
    QString caption;
    // NoIcon is also what a box without an icon reports, so it is the text, not the icon, that
    // proves a box was seen.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton too when the box's default is a button added with its own text, as that has
    // no standard value.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Copies the values out, since the box may be gone by the time the test compares them.
SeenBox seenIn(const QMessageBox &box)
{
    // The braces fill SeenBox in the order of its fields. Text and caption are both QString, so
    // swapping them would still compile.
    return {box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
            box.standardButton(box.defaultButton())};
}

// Waits for the next modal message box, notes what it shows, then presses `key` in it.
void answerNextBox(SeenBox &seen, Qt::Key key)
{
    // The key is captured by value and `seen` by reference: this function has returned long before
    // the callback runs.
    QTimer::singleShot(0, [&seen, key] {
        // The cast gives null both when nothing modal is up and when the modal window is another
        // kind of dialog; either way the wait goes on.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, key); // not shown yet
            return;
        }
        // Noted before the key press, which ends the box.
        seen = seenIn(*box);
        // Escape takes the escape button and Return the default one. A plain letter needs no Alt:
        // QMessageBox matches it to a button's mnemonic, so N picks "&No".
        QTest::keyClick(box, key);
    });
}

// Waits for the next modal dialog that is not a message box and cancels it.
void cancelNextDialog()
{
    // Looks again every 10 ms until a fitting dialog is up.
    QTimer::singleShot(10, [] {
        QWidget *modal = QApplication::activeModalWidget();
        // A message box counts as not yet. This wait is armed together with answerNextBox, so the
        // question itself may be the first modal window it meets, and Escape there would answer
        // the question instead of the dialog that follows.
        if (!modal || qobject_cast<QMessageBox *>(modal)) {
            cancelNextDialog();
            return;
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// Waits for the next modal window, lets `look` at it, then presses `key` in it.
void answerNextModal(const std::function<void(QWidget &)> &look, Qt::Key key)
{
    // `look` is copied into the callback because the parameter is a reference that may be gone by
    // then. Whatever `look` itself captured by reference must still live.
    QTimer::singleShot(0, [look, key] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            answerNextModal(look, key); // not shown yet
            return;
        }
        // Runs while the window is still up; the key may close it and with it the widgets `look`
        // reads.
        look(*modal);
        QTest::keyClick(modal, key);
    });
}

class RealBoxes : public testing::Test
{
protected:
    void SetUp() override
    {
        WindowOptions options;
        // The settings file lies in a fresh temporary folder, so no earlier run's settings reach
        // the test.
        options.iniFileName = m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString();
        window = std::make_unique<TfrmMain>(options);
        window->show();
        window->activateWindow();
        // Typing through QApplication::focusWidget() needs an active window, as the focus widget
        // is null without one. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The application menu's entry `text`, '&' left out.
    QAction *menuEntry(const QString &text) const
    {
        // The menu is used without a null check, so the window must have a QMenu named mnuApp.
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("mnuApp"))->actions()) {
            // remove() changes the string in place, hence the copy of the action's text.
            if (QString(action->text()).remove(QLatin1Char('&')) == text)
                return action;
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        // Callers trigger the result at once, so a missing entry yields an action that does
        // nothing, owned by the window, after the failure has been recorded.
        return new QAction(window.get());
    }

    // Declared before the window and so destroyed after it: the folder is still there while the
    // window goes.
    QTemporaryDir m_settings;
    std::unique_ptr<TfrmMain> window;
};

// Escape must act as Cancel: close() reports false, the window stays and the typed text is still
// not accepted.
TEST_F(RealBoxes, CloseQuestionAnsweredWithEscapeIsCancel)
{
    // Typing without accepting is what makes close() ask.
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Escape);
    EXPECT_FALSE(window->close());
    // Compared letter for letter, so a change of the program's wording has to be made here as
    // well.
    EXPECT_EQ(seen.text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The whole set is compared, so a missing or additional standard button fails. A button with
    // its own text would not show up here.
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->document().isAccepted());
}

// One close() leads through two modal windows, the question and then the save dialog, so both
// answers are armed before it.
TEST_F(RealBoxes, SaveQuestionNamesTheUnnamedNoteAndEnterAnswersYes)
{
    window->document().newSection(); // unsaved, accepted
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Return);
    // Yes on a note without a name goes on to the save dialog: cancel it.
    cancelNextDialog();
    EXPECT_FALSE(window->close()); // the cancelled dialog keeps the window and the note
    EXPECT_EQ(seen.text, "Noname.qlet was changed. Do you want to save changes?");
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_FALSE(window->document().isSaved());
}

// The question guards the section: after No the document still has the one section it began with.
TEST_F(RealBoxes, DeleteQuestionHasNoIconAndNoRemoves)
{
    SeenBox seen;
    answerNextBox(seen, Qt::Key_N);
    window->document().deleteActiveSection();
    EXPECT_EQ(seen.text, "Are you sure you want to delete active section?");
    EXPECT_EQ(seen.caption, "Quillex");
    // This equals the initial value in SeenBox; the text check above is what shows that a box
    // came.
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(window->document().sections().size(), 1u);
}

// A note opened from a file that another program then rewrote; the note
// itself holds an accepted change, so it is unsaved.
class RealBoxesOverChangedFile : public RealBoxes
{
protected:
    // The order makes the conflict: the note is opened from the first bytes, accepted, and only
    // then is its file rewritten, so the disk no longer holds what was opened.
    void SetUp() override
    {
        RealBoxes::SetUp();
        writeBytes(note, "A\r\na1\r\n% ====\r\n");
        window->document().openDocument(note);
        window->document().acceptSection();
        rewriteInPlace(note, otherProgramsBytes);
    }

    // Must stay above `note`, whose initializer asks it for a path; members are initialized in the
    // order they are declared.
    QTemporaryDir m_dir;
    const std::string note = m_dir.filePath(QStringLiteral("note.qlet")).toStdString();
    // One section A with the line b1. It is as long as the a1 version that was opened, so the
    // file's size alone does not give the change away.
    const std::string otherProgramsBytes = "A\r\nb1\r\n% ====\r\n";
};

// Enter takes the default, which is No here, so a hasty Enter cannot cost the other program's
// work: save() reports false and the file keeps its bytes.
TEST_F(RealBoxesOverChangedFile, OverwriteQuestionAnsweredWithEnterKeepsTheOtherProgramsFile)
{
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Return);
    EXPECT_FALSE(window->document().save());
    EXPECT_EQ(seen.text,
              QString::fromStdString(note + " was changed by another program since it was opened. Overwrite it?"));
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    EXPECT_FALSE(window->document().isSaved());
}

// The box has no Cancel, so Escape has to fall to No. The refusal settles nothing for good: the
// next save() asks again, and Yes then puts a1 over b1.
TEST_F(RealBoxesOverChangedFile, OverwriteQuestionAnsweredWithEscapeIsNoAndYesWrites)
{
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Escape);
    EXPECT_FALSE(window->document().save());
    EXPECT_EQ(readBytes(note), otherProgramsBytes);
    // An armed answer serves one box, so the second save() needs its own.
    answerNextBox(seen, Qt::Key_Y);
    EXPECT_TRUE(window->document().save());
    EXPECT_EQ(readBytes(note), "A\r\na1\r\n% ====\r\n");
    EXPECT_TRUE(window->document().isSaved());
}

// Merge is neither Yes nor No: save() still returns false and the file stays as it is, but the
// section in the window takes in the other program's line.
TEST_F(RealBoxesOverChangedFile, OverwriteQuestionOffersMergeAndItsKeyMergesInsteadOfSaving)
{
    SeenBox seen;
    QStringList otherButtons;
    answerNextModal(
        [&](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            // On failure this leaves the lambda alone, and the key is pressed all the same.
            ASSERT_NE(box, nullptr);
            seen = seenIn(*box);
            for (QAbstractButton *button : box->buttons()) {
                // Buttons added with their own text have no standard value, so this picks out
                // exactly those that standardButtons() cannot show.
                if (box->standardButton(button) == QMessageBox::NoButton)
                    otherButtons << button->text();
            }
        },
        Qt::Key_M);
    EXPECT_FALSE(window->document().save());
    EXPECT_EQ(seen.text,
              QString::fromStdString(note + " was changed by another program since it was opened. Overwrite it?"));
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(otherButtons, QStringList{QStringLiteral("&Merge")});
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(readBytes(note), otherProgramsBytes) << "Merge writes nothing";
    // The other program's line is merged in: alone, or after ours where the
    // file changed in place before the note read its base.
    EXPECT_EQ(window->document().sections().back().Lines, std::vector<std::string>{"b1"});
    EXPECT_FALSE(window->document().isSaved());
}

// Here it is the note in the window that would be lost, not the file, and again Enter means No.
TEST_F(RealBoxesOverChangedFile, ReloadQuestionIsTheSameKindOfBox)
{
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Return);
    window->document().reloadFromDisk();
    EXPECT_EQ(seen.text, QString::fromStdString("Reload " + note + " and lose your unsaved changes?"));
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_FALSE(window->document().isSaved()) << "No keeps the note";
}

// Looks at the box without showing it, so the escape and default buttons are checked directly and
// not through the effect of a key.
TEST(YesNoDefaultNoBox, EscapeAnswersNo)
{
    const auto box = makeYesNoDefaultNoBox(QStringLiteral("text"), QStringLiteral("Quillex"), nullptr);
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
}

// Find has to load section 0, where "alpha" was accepted, while section 1 holds "typed"
// unaccepted. Escape at the question must leave section 1 loaded with its text still open.
TEST_F(RealBoxes, FindAsksTheCloseQuestionBeforeLoadingAnotherSectionAndEscapeIsCancel)
{
    QWidget *editor = window->findChild<QWidget *>(QStringLiteral("txtMain"));
    QTest::keyClicks(editor, "alpha");
    // Puts "alpha" into section 0, so that there is a match outside the section being edited.
    window->document().acceptSection();
    window->document().newSection();
    QTest::keyClicks(editor, "typed");
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    QWidget *field = window->findChild<QWidget *>(QStringLiteral("findField"));
    QTest::keyClicks(field, "alpha");
    SeenBox seen;
    // Armed right before Return, the key that starts the search and blocks in the question.
    answerNextBox(seen, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(seen.text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_FALSE(window->document().isAccepted());
    // Sections count from 0, so this is still the new one.
    EXPECT_EQ(window->document().loadedSection(), 1);
}

TEST_F(RealBoxes, DiscardRecoveryQuestionDefaultsToNoAndNoKeepsTheSnapshot)
{
    // A snapshot that a run which has ended left behind.
    const std::string folder = recoveryFolder();
    NoteSnapshot left;
    left.state.takenAt = 1800000000;
    left.state.fileName = "/notes/kept.qlet";
    // One empty line stands for an empty editor.
    left.state.editorText = {""};
    left.sections = {TSection{"kept", {}}};
    const std::string path = folder + "/99999999-1.snapshot";
    writeSnapshotFile(path, left.state, left.sections);
    auto *bar = window->findChild<RecoveryBar *>(QStringLiteral("recoveryBar"));
    // Called by hand, because the window was already open when the snapshot was written.
    bar->offerStaleSnapshots();
    ASSERT_TRUE(bar->isVisible());

    SeenBox seen;
    answerNextBox(seen, Qt::Key_N);
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("btnDiscard")), Qt::LeftButton);
    // The braces give path, note, time and number of sections. The expectation comes from the
    // program's own function, so the literal beginning checked next is what pins the wording.
    EXPECT_EQ(seen.text.toStdString(), discardQuestionText({path, "/notes/kept.qlet", 1800000000, 1}));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Discard the changes kept from /notes/kept.qlet at ")));
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_TRUE(std::filesystem::exists(path));
    // No kept the file, so the test removes it itself; otherwise it would remain in the folder for
    // a later window to offer.
    std::filesystem::remove(path);
}

// Goes through answerNextModal because the informative text and the picture have no place in
// SeenBox and must be read while the box is up.
TEST_F(RealBoxes, AboutBoxTellsTheVersionWhatTheProgramIsAndItsLicence)
{
    SeenBox seen;
    QString informative;
    bool picture = false;
    answerNextModal(
        [&](QWidget &modal) {
            auto *box = qobject_cast<QMessageBox *>(&modal);
            ASSERT_NE(box, nullptr);
            seen = seenIn(*box);
            informative = box->informativeText();
            picture = !box->iconPixmap().isNull();
        },
        Qt::Key_Return);
    // Blocks until the armed Return closes the box.
    menuEntry(QStringLiteral("About Quillary"))->trigger();
    EXPECT_EQ(seen.caption, "About Quillary");
    EXPECT_EQ(seen.text, "Quillary 1.0.0.1");
    EXPECT_EQ(informative.toStdString(),
              "Edit notes divided into named sections.\n\n"
              "Copyright \xC2\xA9 2026 The Quillary developers\n\n"
              "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
              "General Public License as published by the Free Software Foundation, either version 3 of the "
              "License, or (at your option) any later version.");
    EXPECT_TRUE(picture) << "the program's icon";
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

// Flattens the tree into lines, a group's heading followed by its rows as "keys | does", and
// builds the same shape from keyList(). One comparison then covers texts, grouping and order.
TEST_F(RealBoxes, KeyboardShortcutsBoxListsEveryKeyUnderWhereItActs)
{
    QString title;
    std::vector<std::string> shown;
    QDialogButtonBox::StandardButtons buttons;
    answerNextModal(
        [&](QWidget &modal) {
            title = modal.windowTitle();
            auto *list = modal.findChild<QTreeWidget *>(QStringLiteral("shortcutsList"));
            ASSERT_NE(list, nullptr);
            for (int g = 0; g < list->topLevelItemCount(); ++g) {
                QTreeWidgetItem *group = list->topLevelItem(g);
                // A collapsed group would hide its rows from the user although the tree still
                // holds them.
                EXPECT_TRUE(group->isExpanded()) << group->text(0).toStdString();
                shown.push_back(group->text(0).toStdString());
                for (int k = 0; k < group->childCount(); ++k)
                    shown.push_back(group->child(k)->text(0).toStdString() + " | "
                                    + group->child(k)->text(1).toStdString());
            }
            buttons = modal.findChild<QDialogButtonBox *>()->standardButtons();
        },
        Qt::Key_Escape);
    menuEntry(QStringLiteral("Keyboard shortcuts"))->trigger();
    std::vector<std::string> expected;
    for (const KeyGroup &group : keyList()) {
        expected.push_back(group.where);
        for (const KeyRow &row : group.rows)
            expected.push_back(row.keys + " | " + row.does);
    }
    EXPECT_EQ(title, "Keyboard shortcuts");
    EXPECT_EQ(shown, expected);
    // A row spelled out, since two empty lists would also be equal.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Alt+M | Open the menu"), shown.end());
    EXPECT_EQ(buttons, QDialogButtonBox::Close);
}

} // namespace
} // namespace quillary
