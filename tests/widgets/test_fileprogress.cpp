// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a long open or save: a small window that appears only once
// the step has run past its delay (made 0 or an hour here, so that no test
// depends on the machine's speed), before the main window at start-up and
// before the error box when the step fails; and no input reaching the note
// while the step lets the windows repaint.
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace quillary {
namespace {

constexpr int kAlways = 0;
constexpr int kNever = 3600 * 1000;

const std::string twoSections = "First\r\nline one\r\n% ====\r\nSecond\r\n% ====\r\n";

// The progress windows shown now.
std::vector<QWidget *> progressWindowsShown()
{
    std::vector<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("fileProgress") && widget->isVisible())
            shown.push_back(widget);
    }
    return shown;
}

// What the progress window said each time it appeared.
class ProgressWatch : public QObject
{
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    std::vector<std::string> appeared;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("fileProgress"))
            appeared.push_back(watched->findChild<QLabel *>(QStringLiteral("fileProgressText"))->text().toStdString());
        return false;
    }
};

class FileProgressTest : public WindowTest
{
protected:
    void SetUp() override {}

    std::string path(const std::string &name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // A shown window holding note.qlet, opened at start.
    void openNote(int delayMs)
    {
        writeBytes(path("note.qlet"), twoSections);
        progressDelayMs = delayMs;
        openWindow(path("note.qlet"));
    }

    QTemporaryDir m_dir;
};

enum class Step { Open, Save };

struct ShowCase {
    const char *name;
    Step step;
    int delayMs;
    std::vector<std::string> appeared;
};

const ShowCase showCases[] = {
    {"open_past_the_delay", Step::Open, kAlways, {"Reading note.qlet…"}},
    {"save_past_the_delay", Step::Save, kAlways, {"Saving note.qlet…"}},
    {"open_within_the_delay", Step::Open, kNever, {}},
    {"save_within_the_delay", Step::Save, kNever, {}},
};

class ProgressShows : public FileProgressTest, public testing::WithParamInterface<ShowCase>
{
};

TEST_P(ProgressShows, OnlyPastItsDelayAndIsGoneAfterwards)
{
    const ShowCase &row = GetParam();
    openNote(row.delayMs);
    ProgressWatch watch;
    if (row.step == Step::Open) {
        prompts.openAnswers = {path("note.qlet")};
        click("btnOpen");
    } else {
        click("btnSave");
    }
    EXPECT_EQ(watch.appeared, row.appeared);
    EXPECT_TRUE(progressWindowsShown().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stayed";
    EXPECT_EQ(caption(), "Quillary - " + path("note.qlet") + " [First]");
    EXPECT_TRUE(prompts.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressShows, testing::ValuesIn(showCases), RowName());

// Notes the windows shown at the moment the error box comes.
class WatchingPrompts : public ScriptedPrompts
{
public:
    void showError(const std::string &text, const std::string &caption) override
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                visibleAtError.push_back(widget->objectName().toStdString());
        }
        ScriptedPrompts::showError(text, caption);
    }
    std::vector<std::string> visibleAtError;
};

TEST_F(FileProgressTest, AtStartTheErrorBoxComesAfterTheProgressAndBeforeTheWindow)
{
    // A regular file that fails at its first read, once its progress has begun.
    WatchingPrompts failing;
    ProgressWatch watch;
    WindowOptions options;
    options.fileArgument = "/proc/self/mem";
    options.prompts = &failing;
    options.iniFileName = path("quillbox.ini");
    options.progressDelayMs = kAlways;
    TfrmMain frmMain(options);
    EXPECT_EQ(watch.appeared, std::vector<std::string>{"Reading mem…"});
    ASSERT_EQ(failing.errors().size(), 1u);
    EXPECT_EQ(failing.visibleAtError, std::vector<std::string>{}) << "neither the progress nor the window";
}

// Input that arrives while a step repaints the windows goes nowhere: it was
// meant for a note that is half read or half written.
struct InputCase {
    const char *name;
    Step step;
    // Posts the input to the window, to be delivered while the step runs.
    std::function<void(TfrmMain &)> post;
};

QWidget *control(TfrmMain &window, const char *name)
{
    return window.findChild<QWidget *>(QLatin1String(name));
}

void postClick(QWidget *target)
{
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void postKey(QWidget *target, Qt::Key key, const QString &text)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

const InputCase inputCases[] = {
    {"typing_while_saving", Step::Save,
     [](TfrmMain &window) { postKey(control(window, "txtMain"), Qt::Key_X, QStringLiteral("x")); }},
    {"a_command_key_while_saving", Step::Save,
     [](TfrmMain &window) { postKey(control(window, "txtMain"), Qt::Key_F7, QString()); }},
    {"a_click_on_open_while_opening", Step::Open,
     [](TfrmMain &window) { postClick(control(window, "btnOpen")); }},
    {"a_close_request_while_saving", Step::Save,
     [](TfrmMain &window) { QCoreApplication::postEvent(&window, new QCloseEvent); }},
};

class InputDuringStep : public FileProgressTest, public testing::WithParamInterface<InputCase>
{
};

TEST_P(InputDuringStep, ReachesNothing)
{
    const InputCase &row = GetParam();
    openNote(kAlways);
    if (row.step == Step::Save) {
        // Unsaved until the save ends: a close request then would ask.
        type(QStringLiteral("x"));
        click("btnSaveSection");
    }
    const QString text = editorText();
    row.post(*window);
    if (row.step == Step::Open) {
        prompts.openAnswers = {path("note.qlet")};
        click("btnOpen");
    } else {
        click("btnSave");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(caption(), "Quillary - " + path("note.qlet") + " [First]");
    EXPECT_EQ(editorText(), text);
    EXPECT_EQ(listNames(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(prompts.asked.size(), row.step == Step::Open ? 1u : 0u) << "only the open dialog";
}

INSTANTIATE_TEST_SUITE_P(Table, InputDuringStep, testing::ValuesIn(inputCases), RowName());

} // namespace
} // namespace quillary
