// SPDX-License-Identifier: GPL-3.0-or-later
// The Open button's list of recent notes: what it lists and in which order,
// what choosing an entry does, where the list is kept, and where the file
// dialogs start.
#include "placement/inifile.h"
#include "placement/recentnotes.h"
#include "window/dialogprompts.h"
#include "windowfixture.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// One entry of the menu as the user sees it.
struct Entry {
    std::string text;
    // False for an entry shown greyed out, which cannot be chosen.
    bool enabled;
    // Lets whole menus be compared as vectors, so order, texts and greying are checked in one go.
    bool operator==(const Entry &other) const { return text == other.text && enabled == other.enabled; }
};

// Used by gtest to print a failed comparison, for example "b.qlet" (greyed) instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Entry &e)
{
    return out << '"' << e.text << '"' << (e.enabled ? "" : " (greyed)");
}

// Adds a folder for notes and a way to hold the Open button to the window fixture, whose `prompts`
// answer and record the questions.
class RecentMenu : public WindowTest
{
protected:
    // Names the file without making it, which the tests for missing notes and save targets rely
    // on.
    std::string path(const std::string &name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string iniFile() const { return m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString(); }

    // Writes a note with a single section named like the file, so the section list shows which
    // note is open. Calling it again puts a removed note back. A folder in the name must already
    // exist.
    std::string note(const std::string &name)
    {
        writeBytes(path(name), name + "\r\n% ====\r\n");
        return path(name);
    }

    // Holds the Open button down until its menu shows, then lets `act` at it.
    // False when no menu came.
    bool holdOpenButton(const std::function<void(QMenu &)> &act)
    {
        bool shown = false;
        // Lives on this stack frame, so its callback, which refers to locals here, cannot run
        // after the function returns.
        QTimer poll;
        // The menu runs its own event loop while it is open, so the code after the press cannot
        // reach it; a timer still ticks inside that loop.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                // Stopped before `act`, which may itself run an event loop, for instance by
                // opening a note; another tick would then call `act` a second time.
                poll.stop();
                shown = true;
                act(*menu);
                // Ends the menu's loop, so that the wait below can finish.
                menu->close();
            }
        });
        poll.start();
        QTest::mousePress(button("btnOpen"), Qt::LeftButton);
        // Two seconds leave ample time for the button's hold delay. Without a menu the full time
        // passes before this gives false.
        const bool came = QTest::qWaitFor([&] { return shown; }, 2000);
        // Released after the wait, since an earlier release would be a plain click. If no menu
        // came, this release completes a click and opens the dialog.
        QTest::mouseRelease(button("btnOpen"), Qt::LeftButton);
        return came;
    }

    // Empty when no menu came as well as for a menu without entries. Texts and states are copied
    // while the menu is open.
    std::vector<Entry> menuEntries()
    {
        std::vector<Entry> entries;
        holdOpenButton([&](QMenu &menu) {
            for (QAction *action : menu.actions())
                entries.push_back({action->text().toStdString(), action->isEnabled()});
        });
        return entries;
    }

    // Chooses the entry of the menu that shows `file`.
    void choose(const std::string &file)
    {
        // The whole action text must match, so this suits paths without '&'. A path that is not
        // listed triggers nothing, and the caller's later checks have to notice it.
        const bool shown = holdOpenButton([&](QMenu &menu) {
            for (QAction *action : menu.actions()) {
                if (action->text().toStdString() == file)
                    action->trigger();
            }
        });
        ASSERT_TRUE(shown);
    }

    // The expected menu when all the notes exist: full paths, none greyed.
    std::vector<Entry> entriesFor(const Names &names) const
    {
        std::vector<Entry> entries;
        for (const std::string &name : names)
            entries.push_back({path(name), true});
        return entries;
    }

    QTemporaryDir m_dir;
};

// What the user does, each step one file command.
enum class Step { Open, SaveAs, SaveAsCancelled, Save, OpenMissing, New };

struct ListCase {
    const char *name;
    // The name goes unused for Save, SaveAsCancelled and New, and is left empty there.
    std::vector<std::pair<Step, std::string>> steps;
    Names listed; // newest first
};

// Numbers from 0: openingEach(11) opens n0.qlet to n10.qlet, with n10 the newest.
std::vector<std::pair<Step, std::string>> openingEach(int count)
{
    std::vector<std::pair<Step, std::string>> steps;
    for (int n = 0; n < count; ++n)
        steps.push_back({Step::Open, "n" + std::to_string(n) + ".qlet"});
    return steps;
}

// Counts down with both ends included: numberedNotes(10, 1) gives the ten names n10.qlet to
// n1.qlet, without n0.
Names numberedNotes(int newest, int oldest)
{
    Names names;
    for (int n = newest; n >= oldest; --n)
        names.push_back("n" + std::to_string(n) + ".qlet");
    return names;
}

// Saving as b.qlet lists b but leaves the note bound to a.qlet, so a following Save brings a back
// to the front. With eleven notes opened, n0 drops off the end and ten remain.
const ListCase listCases[] = {
    {"opened_notes_newest_first", {{Step::Open, "a.qlet"}, {Step::Open, "b.qlet"}, {Step::Open, "c.qlet"}},
     {"c.qlet", "b.qlet", "a.qlet"}},
    {"opening_again_moves_it_to_the_front", {{Step::Open, "a.qlet"}, {Step::Open, "b.qlet"}, {Step::Open, "a.qlet"}},
     {"a.qlet", "b.qlet"}},
    {"the_save_as_target_is_listed", {{Step::Open, "a.qlet"}, {Step::SaveAs, "b.qlet"}}, {"b.qlet", "a.qlet"}},
    {"save_lists_the_notes_own_file", {{Step::Open, "a.qlet"}, {Step::SaveAs, "b.qlet"}, {Step::Save, ""}},
     {"a.qlet", "b.qlet"}},
    {"a_new_note_saved_as", {{Step::New, ""}, {Step::SaveAs, "new.qlet"}}, {"new.qlet"}},
    {"eleven_notes_keep_the_ten_newest", openingEach(11), numberedNotes(10, 1)},
    {"a_failed_open_lists_nothing", {{Step::Open, "a.qlet"}, {Step::OpenMissing, "missing.qlet"}}, {"a.qlet"}},
    {"a_cancelled_save_as_lists_nothing", {{Step::Open, "a.qlet"}, {Step::SaveAsCancelled, ""}}, {"a.qlet"}},
};

class RecentList : public RecentMenu, public testing::WithParamInterface<ListCase> {};

// Plays the steps through the buttons, then checks the list twice, in the menu and in the settings
// file.
TEST_P(RecentList, ShowsTheNotesOpenedOrSavedNewestFirst)
{
    for (const auto &[step, name] : GetParam().steps) {
        switch (step) {
        case Step::Open:
            // Queued before the click, because the click asks for the file at once.
            prompts.openAnswers.push_back(note(name));
            click("btnOpen");
            break;
        case Step::OpenMissing:
            // A path without a file, so the open fails.
            prompts.openAnswers.push_back(path(name));
            click("btnOpen");
            // The error box was asked last, after the open dialog. Taking it off lets the check
            // for no errors below cover all the other steps.
            prompts.asked.pop_back(); // the error box
            break;
        case Step::SaveAs:
        case Step::SaveAsCancelled:
            // An empty optional stands for a cancelled dialog.
            prompts.saveAnswers.push_back(step == Step::SaveAs ? std::optional(path(name)) : std::nullopt);
            click("btnSaveAs");
            break;
        case Step::Save:
            click("btnSave");
            break;
        case Step::New:
            click("btnNew");
            break;
        }
    }
    EXPECT_EQ(prompts.errors(), Names{});
    EXPECT_EQ(menuEntries(), entriesFor(GetParam().listed));
    Names kept;
    for (const std::string &name : GetParam().listed)
        kept.push_back(path(name));
    EXPECT_EQ(readRecentNotes(IniFile(iniFile())), kept) << "the settings file";
}

INSTANTIATE_TEST_SUITE_P(Table, RecentList, testing::ValuesIn(listCases), RowName());

// With no menu to show, the press waits in vain and the release acts as a click, which asks for a
// file exactly once.
TEST_F(RecentMenu, WithoutRecentNotesHoldingTheButtonOpensTheDialog)
{
    EXPECT_EQ(button("btnOpen")->menu(), nullptr);
    prompts.openAnswers.push_back(std::nullopt);
    EXPECT_FALSE(holdOpenButton([](QMenu &) {}));
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(RecentMenu, APlainClickStillOpensTheDialog)
{
    document().openDocument(note("a.qlet"));
    ASSERT_NE(button("btnOpen")->menu(), nullptr);
    // DelayedPopup is what lets one button do both: a click acts and holding shows the menu.
    EXPECT_EQ(button("btnOpen")->popupMode(), QToolButton::DelayedPopup);
    // Having a menu must not change the button's size.
    EXPECT_EQ(button("btnOpen")->size(), QSize(23, 22));
    prompts.openAnswers.push_back(std::nullopt);
    click("btnOpen");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].kind, "open");
}

TEST_F(RecentMenu, ChoosingAnEntryOpensThatNote)
{
    const std::string a = note("a.qlet");
    document().openDocument(a);
    document().openDocument(note("b.qlet"));
    type(QStringLiteral("unaccepted"));
    // No drops the typed text, so the chosen note can load.
    prompts.yesNoCancelAnswers = {Answer::No};
    choose(a);
    ASSERT_EQ(prompts.asked.size(), 1u); // offered like any open offers unaccepted text
    EXPECT_EQ(prompts.asked[0].kind, "yesnocancel");
    EXPECT_EQ(caption(), "Quillary - " + a + " [a.qlet]");
    // The section list names the one section that note() wrote into a.qlet.
    EXPECT_EQ(listNames(), Names{"a.qlet"});
    EXPECT_EQ(menuEntries(), entriesFor({"a.qlet", "b.qlet"}));
}

TEST_F(RecentMenu, ANoteThatIsGoneShowsGreyedOut)
{
    document().openDocument(note("a.qlet"));
    document().openDocument(note("b.qlet"));
    std::filesystem::remove(path("a.qlet"));
    // Nothing but the file changed between the two calls, so the menu has to look at the disk when
    // it opens. The missing note keeps its place in the order.
    EXPECT_EQ(menuEntries(), (std::vector<Entry>{{path("b.qlet"), true}, {path("a.qlet"), false}}));
    note("a.qlet"); // back again: it can be chosen again
    EXPECT_EQ(menuEntries(), entriesFor({"b.qlet", "a.qlet"}));
}

// The entry was enabled when the menu came up, so opening must cope with the missing file itself:
// it reports the error and b.qlet stays open.
TEST_F(RecentMenu, ANoteGoneWhileTheMenuIsOpenReportsTheMissingFile)
{
    const std::string a = note("a.qlet");
    document().openDocument(a);
    document().openDocument(note("b.qlet"));
    const bool shown = holdOpenButton([&](QMenu &menu) {
        std::filesystem::remove(a);
        // Entry 1 is the second newest, a.qlet.
        menu.actions().at(1)->trigger();
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(prompts.errors(), Names{"File not found."});
    EXPECT_EQ(document().currentFileName(), path("b.qlet"));
}

// A single '&' in an action's text marks a shortcut and is not drawn. iconText() drops such marks
// and turns "&&" into '&', so R&&D reads back as R&D, while an unescaped R&D would come back as
// RD.
TEST_F(RecentMenu, AnAmpersandInAPathIsShownAsItIs)
{
    document().openDocument(note("R&D.qlet"));
    ASSERT_NE(button("btnOpen")->menu(), nullptr);
    QStringList shown;
    ASSERT_TRUE(holdOpenButton([&](QMenu &menu) {
        for (const QAction *action : menu.actions())
            shown.push_back(action->iconText());
    }));
    EXPECT_EQ(shown, QStringList{QString::fromStdString(path("R&D.qlet"))});
}

TEST_F(RecentMenu, TheListOutlivesTheWindow)
{
    document().openDocument(note("a.qlet"));
    window->close();
    // A new window knows nothing of the old one's list, so the entries must come from the settings
    // file.
    openWindow();
    EXPECT_EQ(menuEntries(), entriesFor({"a.qlet"}));
}

TEST_F(RecentMenu, TheSettingsFileKeepsEveryOtherByte)
{
    // Mixes what a rewrite would tidy away: a comment, a trailing space, CRLF beside a bare LF,
    // and a last line without an end.
    const std::string others = "; hand-written\r\n[TfrmMain]\r\nNormPos = 1,2,3,4 \r\n\r\n[Other]\nkey=value";
    window.reset(); // it writes its own placement when it goes
    // Written after the old window is gone and before the new one opens, so the new one starts
    // from these bytes.
    writeBytes(iniFile(), others);
    openWindow();
    document().openDocument(note("a.qlet"));
    document().openDocument(note("b.qlet"));
    // Read while the window still lives, before it writes its placement. The first CRLF ends the
    // unfinished key=value line, and the new section follows it.
    EXPECT_EQ(readBytes(iniFile()),
              others + "\r\n[RecentNotes]\r\nFile1=" + path("b.qlet") + "\r\nFile2=" + path("a.qlet") + "\r\n");
}

TEST_F(RecentMenu, ASettingsFileThatCannotBeWrittenCostsOnlyALineOnStderr)
{
    window.reset();
    // A folder where the file should be: it can be neither read nor written.
    std::filesystem::remove(iniFile());
    std::filesystem::create_directory(iniFile());
    openWindow();
    // Starts after the window has opened, so that its own messages are not mixed in.
    testing::internal::CaptureStderr();
    document().openDocument(note("a.qlet"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(prompts.errors(), Names{});
    EXPECT_NE(said.find("recent notes not kept"), std::string::npos) << said;
    // The menu works from the list in memory, although nothing could be stored.
    EXPECT_EQ(menuEntries(), entriesFor({"a.qlet"}));
    window.reset(); // its placement cannot be written either; that box is not this test's
    std::filesystem::remove(iniFile());
}

// The real file dialogs, where they start.
class DialogStart : public RecentMenu
{
protected:
    // Builds the window itself and not through the base fixture, so the recorded prompts stay out
    // of it and the real file dialogs come up.
    void SetUp() override
    {
        WindowOptions options;
        options.iniFileName = iniFile();
        window = std::make_unique<TfrmMain>(options);
        showWindow();
        for (const char *folder : {"A", "B", "C"})
            QDir(m_dir.path()).mkdir(QLatin1String(folder));
    }

    // The folder the dialog shows when it comes up through `keys`; it is
    // then cancelled, or answered with `choose` when given.
    std::string startFolder(QKeyCombination keys, const char *dialogName, const std::string &choose = {})
    {
        // The offscreen platform leaves a closed dialog the active window.
        QApplication::setActiveWindow(window.get());
        EXPECT_EQ(QApplication::activeWindow(), window.get());
        std::string shown;
        // Armed before the key press, which blocks until the dialog closes. If no dialog came,
        // `shown` stays empty and the caller's comparison fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = window->findChild<QFileDialog *>(QLatin1String(dialogName));
            if (!dialog)
                return;
            // Canonical, as in folder(), so a temporary folder reached through a symbolic link
            // still compares equal.
            shown = QDir(dialog->directory()).canonicalPath().toStdString();
            if (choose.empty()) {
                dialog->reject();
            } else {
                dialog->selectFile(QString::fromStdString(choose));
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        QTest::keyClick(editor(), keys.key(), keys.keyboardModifiers());
        return shown;
    }

    std::string folder(const char *name) const
    {
        return QDir(m_dir.filePath(QLatin1String(name))).canonicalPath().toStdString();
    }
};

// Walks through the order of precedence for a dialog's start: its own last choice, then the open
// note's folder, then the most recent note's, then the current folder.
TEST_F(DialogStart, InTheOpenNotesFolderElseTheMostRecentOnesUnlessTheDialogHasAChoice)
{
    const QKeyCombination open = Qt::CTRL | Qt::Key_O;
    const QKeyCombination saveAs = Qt::CTRL | Qt::SHIFT | Qt::Key_S;
    EXPECT_EQ(startFolder(open, "dlgOpen"), QDir::current().canonicalPath().toStdString()) << "nothing to go by";

    document().openDocument(note("A/a.qlet"));
    document().saveDocument(path("B/b.qlet")); // the most recent, but the note stays A's
    EXPECT_EQ(startFolder(open, "dlgOpen"), folder("A")) << "the open note's";
    EXPECT_EQ(startFolder(saveAs, "dlgSave"), folder("A")) << "the open note's";

    document().newDocument();
    EXPECT_EQ(startFolder(open, "dlgOpen"), folder("B")) << "the most recent note's";

    // Starts in B like the open dialog, then saves to C, which gives this dialog a choice of its
    // own.
    EXPECT_EQ(startFolder(saveAs, "dlgSave", path("C/c.qlet")), folder("B"));
    document().openDocument(note("A/a.qlet"));
    EXPECT_EQ(startFolder(saveAs, "dlgSave"), folder("C")) << "the dialog's own last choice";
    EXPECT_EQ(startFolder(open, "dlgOpen"), folder("A")) << "the other dialog has no choice of its own";
}

} // namespace
} // namespace quillary
