// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fileprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace quillary {

namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr int kRepaintEveryMs = 40;
constexpr int kExposeWaitMs = 200;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

FileProgress::FileProgress(QWidget *mainWindow, int delayMs)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
    , m_delayMs(delayMs)
{
}

FileProgress::~FileProgress()
{
    end();
}

void FileProgress::begin(const QString &text, bool measured)
{
    if (!m_running) {
        m_running = true;
        m_clock.start();
        qApp->installEventFilter(this);
    }
    m_text = text;
    m_measured = measured;
    m_permille = 0;
    showWhenDue(true);
}

void FileProgress::progress(std::uint64_t done, std::uint64_t total)
{
    m_permille = total == 0 ? 1000 : int(std::min<std::uint64_t>(done, total) * 1000 / total);
    showWhenDue(false);
}

void FileProgress::end()
{
    if (!m_running)
        return;
    m_running = false;
    qApp->removeEventFilter(this);
    if (m_window) {
        delete m_window;
        QApplication::restoreOverrideCursor();
    }
}

void FileProgress::showWhenDue(bool newStep)
{
    if (!m_running || m_clock.elapsed() < m_delayMs)
        return;
    const bool appearing = !m_window;
    if (appearing) {
        createWindow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (!newStep && m_sinceRepaint.elapsed() < kRepaintEveryMs) {
        return;
    }
    // Titled as it reads, so that it is never taken for one of the program's boxes.
    m_window->setWindowTitle(m_text);
    m_label->setText(m_text);
    if (m_measured) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(m_permille);
    } else {
        m_bar->setRange(0, 0); // busy
    }
    // Paints and the window system's own events; input is dropped by the
    // filter, and timers and sockets (the recovery snapshot, the watch on
    // the file, ending signals) would act on a note that is half there.
    const auto repaint = [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    };
    if (appearing) {
        m_window->show();
        // A step that reports nothing more (showing the note read) would
        // otherwise leave the window blank until it ends: wait, briefly,
        // until the window system lets it be painted.
        QElapsedTimer waited;
        waited.start();
        while (!m_window->windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
            repaint();
            QThread::msleep(2);
        }
    }
    repaint();
    m_sinceRepaint.start();
}

void FileProgress::createWindow()
{
    // Over the main window once it is shown; at start-up, before it, alone.
    QWidget *parent = m_mainWindow->isVisible() ? m_mainWindow : nullptr;
    m_window = new QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_window->setObjectName(QStringLiteral("fileProgress"));
    m_window->setWindowIcon(m_mainWindow->windowIcon());
    // The focus stays where the user left it.
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    m_label = new QLabel(m_window);
    m_label->setObjectName(QStringLiteral("fileProgressText"));
    m_bar = new QProgressBar(m_window);
    m_bar->setObjectName(QStringLiteral("fileProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
}

bool FileProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserInput(event->type()))
        return true;
    // A close request would ask about a note that is half there.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillary
