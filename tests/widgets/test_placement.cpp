// SPDX-License-Identifier: GPL-3.0-or-later
// The window placement store on a real window: when it reads and writes the
// settings file, and where, how big and in which state the window comes back.
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "placement/formstorage.h"
#include "placement/inifile.h"
#include "placement/settingslocation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace quillary {
namespace {

// Any failure of stat counts as absent, and a folder at the path would count as present, since the
// mode is not looked at.
bool exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// What the primary screen puts into the file, taken from Qt as it is now.
std::string screenSuffix()
{
    // The result is the ending that the per-screen keys carry: a screen of 800 by 600 gives
    // "(800x600)", so that the bounds stand under "NormPos(800x600)" as well as under "NormPos".
    const QSize size = QGuiApplication::primaryScreen()->size();
    return "(" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")";
}

int screenDpi()
{
    // Qt gives the value as a floating-point number while the file holds a whole one, so it is
    // rounded here before it is compared.
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// "left,top,right,bottom" of a frame rectangle, as NormPos holds it.
std::string boundsText(const QRect &frame)
{
    // Right and bottom are one past the last pixel, so they are summed by hand: QRect::right() is
    // left + width - 1. The frame at (100, 120) of 400 by 300 gives "100,120,500,420", where
    // right() and bottom() would give 499 and 419.
    return std::to_string(frame.left()) + "," + std::to_string(frame.top()) + ","
        + std::to_string(frame.left() + frame.width()) + "," + std::to_string(frame.top() + frame.height());
}

void settle()
{
    // Handling one event can post others, such as the moves and state changes that follow a show.
    // The later passes deliver those too, so that geometry read afterwards is the settled one.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Where the test window puts its frame before any placement is applied.
const QPoint kDesignedFramePosition(209, 107);
// This is the size without the frame, because resize() leaves the frame out while move() places
// it. The outer size depends on the platform, which is why designedFrame() measures it.
const QSize kDesignedClientSize(300, 200);
// A stored placement: frame from (100, 120) to (500, 420).
const QRect kStoredFrame(100, 120, 400, 300);
// The same rectangle as kStoredFrame in the file's form: 100 + 400 = 500 and 120 + 300 = 420.
// Change the two together, since tests write this one and compare the window with the other.
const std::string kStoredBounds = "100,120,500,420";

// A plain window with a store, which attaches itself as it does to the
// main window; failures land where the window's command wrapper would show
// them. Its own close handler goes ahead unless told to refuse; its own show
// handler notes the state it finds; `ownDestroyHandler` is its own.
class PlacedWindow : public QWidget
{
public:
    // `errors` is held by reference and is still written to while the window is destroyed, so the
    // vector must outlive the window. The same goes for whatever `ownDestroyHandler` captures.
    PlacedWindow(const std::string &iniFileName, std::vector<std::string> &errors,
                 std::function<void()> ownDestroyHandler = {})
        : m_storage(
              this, [&errors](const std::function<void()> &step) { run(step, errors); }, std::move(ownDestroyHandler))
    {
        m_storage.setIniFileName(iniFileName);
        move(kDesignedFramePosition);
        resize(kDesignedClientSize);
    }

    FormStorage &storage() { return m_storage; }
    // QWidget::destroy() is protected, hence this wrapper. It frees the native window but keeps
    // the widget, so the next show has to create a new native window.
    void dropNativeWindow() { destroy(); }
    bool refusesClose = false;
    // Empty until the first show event. A test checks that it has a value before reading it, which
    // also proves that the show handler ran.
    std::optional<Qt::WindowStates> stateAtFirstShow;

protected:
    void showEvent(QShowEvent *) override
    {
        // Later shows leave the value alone: what counts is the state at the first one, before a
        // later change could hide that the window came up in the wrong state.
        if (!stateAtFirstShow)
            stateAtFirstShow = windowState();
    }
    // The event's accepted flag decides what QWidget::close() returns: a refusing window makes it
    // return false and stays open.
    void closeEvent(QCloseEvent *event) override { event->setAccepted(!refusesClose); }

private:
    static void run(const std::function<void()> &step, std::vector<std::string> &errors)
    {
        // No standard exception leaves this function, so a failing step ends up as text in
        // `errors`, and the tests can compare the whole list. An exception of another type gets a
        // prefix and so cannot pass for the expected write error, even if its message is the same.
        try {
            step();
        } catch (const IniWriteError &error) {
            errors.push_back(error.what());
        } catch (const std::exception &error) {
            errors.push_back(std::string("not an IniWriteError: ") + error.what());
        }
    }

    // As a member it is destroyed before the QWidget base, so the window it was given is still a
    // working QWidget at that time.
    FormStorage m_storage;
};

// Each test gets a new temporary folder, so no settings file exists until the test or a window
// writes one. Windows made in the same test share the path, which is how one window's save reaches
// the next one's load.
class Placement : public testing::Test
{
protected:
    std::string iniPath() const { return m_dir.filePath(QStringLiteral("quillbox.ini")).toStdString(); }
    std::string folder() const { return m_dir.path().toStdString(); }

    std::unique_ptr<PlacedWindow> newWindow() { return std::make_unique<PlacedWindow>(iniPath(), errors); }

    // Returns once the window is on the screen and its events are handled. The wait is checked
    // with EXPECT because gtest's fatal assertions cannot be used in a function that returns a
    // value.
    std::unique_ptr<PlacedWindow> shownWindow()
    {
        auto window = newWindow();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return window;
    }

    // The frame a window showed before any file was read.
    QRect designedFrame()
    {
        // A plain QWidget without a store, so measuring the frame neither reads nor writes the
        // settings file. It gets the same position and size as PlacedWindow and goes through the
        // same wait, which makes the two frames comparable.
        auto window = std::make_unique<QWidget>();
        window->move(kDesignedFramePosition);
        window->resize(kDesignedClientSize);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return window->frameGeometry();
    }

    std::string key(const std::string &name) const
    {
        // The file is read anew at each call, so the answer is what is on disk now. A missing key
        // gives "<absent>", which none of the expected values equals, so it shows up plainly in a
        // failed comparison.
        return readProfileString(readBytes(iniPath()), "TfrmMain", name).value_or("<absent>");
    }

    QTemporaryDir m_dir;
    // Collects the messages of the windows a test makes. Those windows are locals of the test
    // body, so they are gone before this member is.
    std::vector<std::string> errors;
};

// The user restores the window: from minimized to the state it had before,
// from maximized to its normal bounds.
void restore(QWidget &window)
{
    // One call undoes one step: with both flags set, the minimized one goes and the window stays
    // maximized; with the maximized one alone, the window becomes normal. Other flags are kept,
    // and a normal window stays as it is.
    const Qt::WindowStates state = window.windowState();
    window.setWindowState(state & Qt::WindowMinimized ? state & ~Qt::WindowMinimized
                                                      : state & ~Qt::WindowMaximized);
    settle();
}

// The settings file's name

TEST(IniFileNameOfThisProcess, IsBesideTheRunningExecutableWhateverTheCurrentFolder)
{
    QTemporaryDir elsewhere;
    const QString home = QDir::currentPath();
    // The current folder belongs to the whole process. It is set back before the check, so that a
    // failure here cannot disturb later tests and the process does not stay in a folder that
    // `elsewhere` removes.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const std::string name = settingsFileOfThisProgram(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), std::string());
    QDir::setCurrent(home);
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    EXPECT_EQ(name, QFile::encodeName(executable.absolutePath()).toStdString() + "/quillbox.ini");
}

// Saving

struct FirstSaveCase {
    const char *name;
    bool closeFirst; // else the window is only destroyed
    // The expected Visible value: "0" when the close wrote the file, "1" when the window was
    // destroyed while still open.
    const char *visible;
};

class FirstSave : public Placement, public testing::WithParamInterface<FirstSaveCase> {};

TEST_P(FirstSave, WritesTheSectionAndNineKeysInOrder)
{
    auto window = shownWindow();
    window->move(40, 50);
    window->resize(320, 240);
    settle();
    // Taken while the window is still open and settled, since after the reset there is no window
    // left to ask.
    const std::string bounds = boundsText(window->frameGeometry());
    if (GetParam().closeFirst)
        window->close();
    window.reset();

    const std::string suffix = screenSuffix();
    // The whole file is compared byte by byte, which fixes the CRLF line ends, the order of the
    // keys and the absence of others. Both positions stand there twice, first with the screen's
    // size in the key and then without. MinMaxPos is all -1 because this window was never
    // maximized.
    EXPECT_EQ(readBytes(iniPath()),
              "[TfrmMain]\r\n"
              "FormVersion=0\r\n"
              "Flags=0\r\n"
              "ShowCmd=1\r\n"
              "PixelsPerInch=" + std::to_string(screenDpi()) + "\r\n"
              "MinMaxPos" + suffix + "=-1,-1,-1,-1\r\n"
              "MinMaxPos=-1,-1,-1,-1\r\n"
              "NormPos" + suffix + "=" + bounds + "\r\n"
              "NormPos=" + bounds + "\r\n"
              "Visible=" + GetParam().visible + "\r\n");
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FirstSave, testing::Values(
    FirstSaveCase{"at_the_close", true, "0"},
    FirstSaveCase{"at_destruction_without_a_close", false, "1"}),
    RowName());

TEST_F(Placement, WithoutALoadNothingIsWritten)
{
    // The placement is loaded when a window is shown, so here neither the close, nor the explicit
    // save, nor the destruction may create the file.
    auto window = newWindow(); // never shown
    EXPECT_TRUE(window->close());
    window->storage().save(true);
    window.reset();
    EXPECT_FALSE(exists(iniPath()));

    // The second half starts from a file that asks for a maximized window. A save by this unshown
    // window would replace that with its own state, so the bytes must stay exactly the same.
    const std::string before = "[TfrmMain]\r\nShowCmd=3\r\n";
    writeBytes(iniPath(), before);
    window = newWindow();
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_EQ(readBytes(iniPath()), before);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Placement, ARefusedCloseWritesNothingAndTheNextCloseWritesOnce)
{
    auto window = shownWindow();
    // There was no file at the start, so its absence after the refused close proves that nothing
    // was saved. The window then moves, and the accepted close has to store the new place.
    window->refusesClose = true;
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(exists(iniPath()));

    window->refusesClose = false;
    window->move(60, 70);
    settle();
    const std::string bounds = boundsText(window->frameGeometry());
    EXPECT_TRUE(window->close());
    EXPECT_EQ(key("NormPos"), bounds);
    EXPECT_EQ(key("Visible"), "0");
    const std::string afterClose = readBytes(iniPath());
    window.reset();
    EXPECT_EQ(readBytes(iniPath()), afterClose);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Placement, TheWindowsOwnHandlersRunAfterTheLoadAndAfterTheDestructionsSave)
{
    writeBytes(iniPath(), "[TfrmMain]\r\nShowCmd=3\r\n");
    // Three outcomes can be told apart: "<not run>" if the handler was not called, "<absent>" if
    // it ran before the save, since the file starts without a Visible key, and "1" if it ran after
    // it.
    std::string visibleSeenByTheWindow = "<not run>";
    auto window = std::make_unique<PlacedWindow>(iniPath(), errors, [&] { visibleSeenByTheWindow = key("Visible"); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->stateAtFirstShow.has_value());
    // The file's ShowCmd=3 can be seen in the window's own show handler, so the load must have
    // come before it.
    EXPECT_TRUE(*window->stateAtFirstShow & Qt::WindowMaximized);
    window.reset();
    EXPECT_EQ(visibleSeenByTheWindow, "1");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Placement, ACompletedCloseSaveLeavesNothingForTheDestruction)
{
    auto window = shownWindow();
    window->close();
    ASSERT_EQ(key("Visible"), "0");
    // Whatever changes now must not reach the file.
    const std::string afterClose = readBytes(iniPath()) + "; touched after the close\r\n";
    // The close's save is complete by now. The added line marks the file, and the move below
    // changes the bounds, so a second save at the destruction would show as a difference.
    writeBytes(iniPath(), afterClose);
    window->move(10, 10);
    window.reset();
    EXPECT_EQ(readBytes(iniPath()), afterClose);
}

// Save and load again

enum class Shown { Normal, Minimized, Maximized };

// The states are compared as text so that a failed check prints a word instead of a number. The
// last return covers a value outside the enum.
const char *stateName(Shown state)
{
    switch (state) {
    case Shown::Normal:
        return "normal";
    case Shown::Minimized:
        return "minimized";
    case Shown::Maximized:
        return "maximized";
    }
    return "?";
}

// Minimized is tested first because a window can carry both flags: one minimized from maximized
// counts as minimized here.
Shown shownState(const QWidget &window)
{
    if (window.isMinimized())
        return Shown::Minimized;
    return window.isMaximized() ? Shown::Maximized : Shown::Normal;
}

struct RoundTripCase {
    const char *name;
    // With both flags set, the window is maximized first and minimized from there.
    Qt::WindowStates closedIn;
    const char *showCmd;
    // "2" where the window was maximized before it was minimized, "0" in the other rows. ShowCmd
    // alone cannot tell them apart, since it is "2" for both minimized rows.
    const char *flags;
    Shown comesBack;
};

class RoundTrip : public Placement, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, BringsBackTheStateAndTheNormalBounds)
{
    const RoundTripCase &c = GetParam();
    auto first = shownWindow();
    first->setGeometry(70, 90, 420, 260);
    settle();
    // Recorded before any change of state, because this is the frame the second window must return
    // to after it is restored.
    const QRect normalFrame = first->frameGeometry();
    if (c.closedIn & Qt::WindowMaximized) {
        first->showMaximized();
        settle();
    }
    const QPoint maximizedAt = first->frameGeometry().topLeft();
    if (c.closedIn & Qt::WindowMinimized) {
        first->showMinimized();
        settle();
    }
    // Stops the test if the platform did not take the state asked for; the expected keys below
    // would then mean nothing.
    ASSERT_EQ(first->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.closedIn);
    first->close();
    first.reset();
    EXPECT_EQ(key("ShowCmd"), c.showCmd);
    EXPECT_EQ(key("Flags"), c.flags);
    // Compared for equality, not by flag, so a window closed while minimized from maximized
    // expects -1,-1 too. One closed maximized at (0, 0) expects "-1,-1,0,0", with the maximized
    // corner as the last two numbers.
    const std::string maximizedPosition = c.closedIn == Qt::WindowMaximized
        ? std::to_string(maximizedAt.x()) + "," + std::to_string(maximizedAt.y())
        : "-1,-1";
    EXPECT_EQ(key("MinMaxPos"), "-1,-1," + maximizedPosition);

    // A new window on the same file, so all it knows of the first one is what was saved.
    auto second = shownWindow();
    EXPECT_STREQ(stateName(shownState(*second)), stateName(c.comesBack));
    restore(*second);
    EXPECT_STREQ(stateName(shownState(*second)), stateName(Shown::Normal));
    EXPECT_EQ(second->frameGeometry(), normalFrame);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, testing::Values(
    RoundTripCase{"normal", Qt::WindowNoState, "1", "0", Shown::Normal},
    RoundTripCase{"maximized", Qt::WindowMaximized, "3", "0", Shown::Maximized},
    RoundTripCase{"minimized", Qt::WindowMinimized, "2", "0", Shown::Minimized},
    // Comes back minimized, and from there to the normal state.
    RoundTripCase{"minimized_from_maximized", Qt::WindowMinimized | Qt::WindowMaximized, "2", "2",
                  Shown::Minimized}),
    RowName());

TEST_F(Placement, AStoredMaximizedPositionIsKeptWhileNeverMaximized)
{
    // The value is stored under the key without a screen size and with stray spaces. It must come
    // back without them under the key for this screen, and keep its numbers instead of turning
    // into -1s.
    writeBytes(iniPath(), "[TfrmMain]\r\nMinMaxPos=-5, -6, 7 ,8\r\nNormPos=" + kStoredBounds + "\r\n");
    auto window = shownWindow();
    window->close();
    EXPECT_EQ(key("MinMaxPos" + screenSuffix()), "-5,-6,7,8");
}

// Loading

struct LoadCase {
    const char *name;
    std::string file; // "<dpi+1>" stands for a pixels-per-inch other than the screen's
    bool appliesStoredFrame; // else the designed frame stays
    Shown state;
};

std::string expand(std::string text)
{
    // Puts a number in for each mark: at 96 dots per inch the text becomes 97. The loop ends
    // because digits cannot form a new mark.
    const std::string mark = "<dpi+1>";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), std::to_string(screenDpi() + 1));
    return text;
}

class Load : public Placement, public testing::WithParamInterface<LoadCase> {};

TEST_P(Load, AppliesWhatTheRulesAllow)
{
    const QRect designed = designedFrame();
    writeBytes(iniPath(), expand(GetParam().file));
    auto window = shownWindow();
    EXPECT_STREQ(stateName(shownState(*window)), stateName(GetParam().state));
    // The frame of a maximized window says nothing about its normal bounds, so the window is
    // restored before the frame is compared. On a normal window this changes nothing.
    restore(*window);
    EXPECT_EQ(window->frameGeometry(), GetParam().appliesStoredFrame ? kStoredFrame : designed);
    EXPECT_TRUE(errors.empty());
}

// Which file asks for what is tested without a window (test_placementrules);
// these rows are the ways a window takes what it is given.
INSTANTIATE_TEST_SUITE_P(Table, Load, testing::Values(
    LoadCase{"no_file", "", false, Shown::Normal},
    LoadCase{"bounds_and_state", "[TfrmMain]\r\nNormPos=" + kStoredBounds + "\r\nShowCmd=3\r\n", true,
             Shown::Maximized},
    LoadCase{"other_pixels_per_inch_applies_the_state_only",
             "[TfrmMain]\r\nPixelsPerInch=<dpi+1>\r\nNormPos=" + kStoredBounds + "\r\nShowCmd=3\r\n", false,
             Shown::Maximized},
    LoadCase{"form_version_below_zero_applies_nothing",
             "[TfrmMain]\r\nFormVersion=-1\r\nNormPos=" + kStoredBounds + "\r\nShowCmd=3\r\n", false, Shown::Normal},
    LoadCase{"min_max_position_alone_keeps_the_current_bounds", "[TfrmMain]\r\nMinMaxPos=1,2,3,4\r\n", false,
             Shown::Normal}),
    RowName());

struct StartStateCase {
    const char *name;
    // A complete line with its line end, since it is appended to the section as it stands.
    const char *showCmdLine;
    Qt::WindowStates state;
};

class StartState : public Placement, public testing::WithParamInterface<StartStateCase> {};

// Set before the window first reaches the screen: a window manager takes the
// state a window is mapped in, and a minimized window shown normal first
// may come up normal.
TEST_P(StartState, IsSetBeforeTheWindowsOwnShowHandler)
{
    writeBytes(iniPath(), "[TfrmMain]\r\nNormPos=" + kStoredBounds + "\r\n" + GetParam().showCmdLine);
    auto window = shownWindow();
    ASSERT_TRUE(window->stateAtFirstShow.has_value());
    // Other flags, such as the one for the active window, are masked out, because they depend on
    // the desktop and not on the file.
    EXPECT_EQ(int(*window->stateAtFirstShow & (Qt::WindowMinimized | Qt::WindowMaximized)), int(GetParam().state));
    restore(*window);
    EXPECT_EQ(window->frameGeometry(), kStoredFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, StartState, testing::Values(
    StartStateCase{"normal", "ShowCmd=1\r\n", Qt::WindowNoState},
    StartStateCase{"maximized", "ShowCmd=3\r\n", Qt::WindowMaximized},
    StartStateCase{"minimized", "ShowCmd=2\r\n", Qt::WindowMinimized}),
    RowName());

struct UnreachableCase {
    const char *name;
    std::string normPos;
    // A side of -1 stands for that side of the screen's available area.
    QSize frameSize;
};

class UnreachableBounds : public Placement, public testing::WithParamInterface<UnreachableCase> {};

// Where the stored frame goes is the placement rules' business; this is the
// window taking it onto the screens Qt reports.
TEST_P(UnreachableBounds, ComeBackWithinTheAvailableArea)
{
    writeBytes(iniPath(), "[TfrmMain]\r\nNormPos=" + GetParam().normPos + "\r\n");
    auto window = shownWindow();
    // The available area leaves out panels and docks, so it can be smaller than the screen itself.
    // A side of -1 is replaced from it: with an area 800 wide, {-1, 300} means 800 by 300.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize expected(GetParam().frameSize.width() < 0 ? area.width() : GetParam().frameSize.width(),
                         GetParam().frameSize.height() < 0 ? area.height() : GetParam().frameSize.height());
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << boundsText(frame) << " outside " << boundsText(area);
    EXPECT_EQ(frame.size(), expected);
    window->close();
    // The corrected bounds are what gets saved, so the unreachable ones do not survive in the
    // file.
    EXPECT_EQ(key("NormPos"), boundsText(frame));
}

// The first two rows keep their size, 50400 - 50000 = 400 by 300, and just move. In the last row,
// right minus left is 4294967295, which does not fit a 32-bit int and would wrap to -1, so the
// width must be worked out without that overflow.
INSTANTIATE_TEST_SUITE_P(Table, UnreachableBounds, testing::Values(
    UnreachableCase{"off_the_bottom_right", "50000,50000,50400,50300", {400, 300}},
    UnreachableCase{"off_the_top_left", "-5000,-5000,-4600,-4700", {400, 300}},
    UnreachableCase{"far_larger_than_the_screen", "0,0,100000,100000", {-1, -1}},
    UnreachableCase{"the_whole_range_of_int_wide", "-2147483648,0,2147483647,300", {-1, 300}}),
    RowName());

struct LateFrameCase {
    const char *name;
    const char *showCmdLine;
    Shown state;
};

class LateFrame : public Placement, public testing::WithParamInterface<LateFrameCase> {};

// A window manager frames a window only after it is shown, so the bounds are
// first applied without knowing the frame.
TEST_P(LateFrame, StoredBoundsHoldOnceTheFrameIsKnown)
{
    writeBytes(iniPath(), "[TfrmMain]\r\nNormPos=" + kStoredBounds + "\r\n" + GetParam().showCmdLine);
    auto window = newWindow();
    // Without a frame the outer and inner rectangles are the same, so when the bounds are first
    // applied there is no frame size to take off.
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();

    // A new native window, now with the platform's frame.
    window->hide();
    window->dropNativeWindow();
    window->setWindowFlags(Qt::Window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    ASSERT_STREQ(stateName(shownState(*window)), stateName(GetParam().state));
    // With no frame drawn the two rectangles are equal, and the checks below would pass without
    // testing anything.
    if (window->frameGeometry() == window->geometry())
        GTEST_SKIP() << "this platform draws no frame (the offscreen one does)";

    window->storage().save(false);
    // Saved while the window is still in its state. If the frame had simply been added around the
    // first bounds, one 2 pixels wide on each side would make the stored width 404 instead of 400.
    EXPECT_EQ(key("NormPos"), kStoredBounds);
    restore(*window);
    EXPECT_EQ(window->frameGeometry(), kStoredFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, LateFrame, testing::Values(
    LateFrameCase{"normal", "", Shown::Normal},
    LateFrameCase{"maximized", "ShowCmd=3\r\n", Shown::Maximized},
    LateFrameCase{"minimized", "ShowCmd=2\r\n", Shown::Minimized}),
    RowName());

// Failing to write

enum class Fault { ImmutableFile, ReadOnlyFolder };

struct FailureCase {
    const char *name;
    Fault fault;
    bool fileExists;
};

class SaveFailure : public Placement, public testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailure, IsReportedAtCloseAndAgainAtDestructionAndLeavesTheFile)
{
    const FailureCase &c = GetParam();
    // The comment line and the few keys differ from what a save writes, so a partial or complete
    // rewrite would show in the comparison at the end.
    const std::string before = "; kept\r\n[TfrmMain]\r\nShowCmd=1\r\nNormPos=" + kStoredBounds + "\r\n";
    if (c.fileExists)
        writeBytes(iniPath(), before);
    // The window is shown before the fault is made, so its load goes normally and it has something
    // to save; the fault meets the save alone.
    auto window = shownWindow();
    DiskFaults faults;
    const bool made = c.fault == Fault::ImmutableFile ? faults.makeImmutable(iniPath()) : faults.mountReadOnly(folder());
    if (!made) {
        window.reset();
        GTEST_SKIP() << "this machine cannot make the fault (needs root)";
    }
    window->move(33, 44);
    settle();

    const std::vector<std::string> once{"Unable to write to " + iniPath()};
    window->close();
    // Compares the complete list, so a second report from the same close would fail as well.
    EXPECT_EQ(errors, once);
    // The close's save did not complete, so the destruction tries again.
    window.reset();
    const std::vector<std::string> twice{once[0], once[0]};
    EXPECT_EQ(errors, twice);
    // A failed save must not leave a new file behind where there was none.
    EXPECT_EQ(exists(iniPath()), c.fileExists);
    if (c.fileExists) {
        EXPECT_EQ(readBytes(iniPath()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaveFailure, testing::Values(
    FailureCase{"immutable_file", Fault::ImmutableFile, true},
    FailureCase{"read_only_folder", Fault::ReadOnlyFolder, true},
    FailureCase{"read_only_folder_without_a_file", Fault::ReadOnlyFolder, false}),
    RowName());

TEST_F(Placement, AFailedSaveIsRetriedAndCompletesOnceWritable)
{
    // The file has to exist before it can be made immutable.
    writeBytes(iniPath(), "[TfrmMain]\r\n");
    auto window = shownWindow();
    {
        // The block limits the fault to the close: `faults` goes out of scope before the window is
        // destroyed, and the second save relies on the file being writable by then.
        DiskFaults faults;
        if (!faults.makeImmutable(iniPath()))
            GTEST_SKIP() << "this machine cannot make the fault (needs root)";
        window->close();
        ASSERT_EQ(errors.size(), 1u);
    }
    window.reset();
    // Still the one error from the close, so the retry went through. "1" is what a save at
    // destruction writes, while the close would have left "0", so the value also tells which of
    // the two reached the file.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(key("Visible"), "1");
}

} // namespace
} // namespace quillary
