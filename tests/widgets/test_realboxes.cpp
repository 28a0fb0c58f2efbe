// The boxes a person really sees, shown by the real window over its real
// prompts: their texts, caption, icon, buttons and default, answered by keys.
#include "document/recoveryfolder.h"
#include "window/recoverybar.h"
#include "window/tfrmmain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace quillary {
namespace {

struct SeenBox {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the next modal message box, notes what it shows, then presses `key` in it.
void answerNextBox(SeenBox &seen, Qt::Key key)
{
    QTimer::singleShot(0, [&seen, key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, key); // not shown yet
            return;
        }
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons(),
                box->standardButton(box->defaultButton())};
        QTest::keyClick(box, key);
    });
}

// Waits for the next modal dialog that is not a message box and cancels it.
void cancelNextDialog()
{
    QTimer::singleShot(10, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QMessageBox *>(modal)) {
            cancelNextDialog();
            return;
        }
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

class RealBoxes : public testing::Test
{
protected:
    void SetUp() override
    {
        WindowOptions options;
        options.iniFileName = m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString();
        window = std::make_unique<TfrmMain>(options);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QTemporaryDir m_settings;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(RealBoxes, CloseQuestionAnsweredWithEscapeIsCancel)
{
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    SeenBox seen;
    answerNextBox(seen, Qt::Key_Escape);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(seen.text, "Changes was not accepted. Do you want to accept changes?");
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->document().isAccepted());
}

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

TEST_F(RealBoxes, DeleteQuestionHasNoIconAndNoRemoves)
{
    SeenBox seen;
    answerNextBox(seen, Qt::Key_N);
    window->document().deleteActiveSection();
    EXPECT_EQ(seen.text, "Are you sure you want to delete active section?");
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(window->document().sections().size(), 1u);
}

TEST_F(RealBoxes, DiscardRecoveryQuestionHasNoIconAndNoKeepsTheSnapshot)
{
    // A snapshot that a run which has ended left behind.
    const std::string folder = recoveryFolder();
    NoteSnapshot left;
    left.state.takenAt = 1800000000;
    left.state.fileName = "/notes/kept.qlet";
    left.state.editorText = {""};
    left.sections = {TSection{"kept", {}}};
    const std::string path = folder + "/99999999-1.snapshot";
    writeSnapshotFile(path, left.state, left.sections);
    auto *bar = window->findChild<RecoveryBar *>(QStringLiteral("recoveryBar"));
    bar->offerStaleSnapshots();
    ASSERT_TRUE(bar->isVisible());

    SeenBox seen;
    answerNextBox(seen, Qt::Key_N);
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("btnDiscard")), Qt::LeftButton);
    EXPECT_EQ(seen.text.toStdString(), discardQuestionText({path, "/notes/kept.qlet", 1800000000, 1}));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Discard the changes kept from /notes/kept.qlet at ")));
    EXPECT_EQ(seen.caption, "Quillex");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

} // namespace
} // namespace quillary
