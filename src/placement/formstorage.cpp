// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement/formstorage.h"

#include "placement/frameextents.h"
#include "placement/inifile.h"
#include "placement/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

namespace quillary {
namespace {

constexpr int kMaxFrameCorrections = 3;

constexpr Qt::WindowStates kShowStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

ScreenFacts primaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 96};
    return {screen->size().width(), screen->size().height(), qRound(screen->logicalDotsPerInch())};
}

// The frame around the client area, as the window system reports it now;
// all zero before a window manager has framed the window, or without one.
// (QWidget's own copy is refreshed only when the window moves or resizes.)
QMargins frameMargins(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Where windows may go: each screen less its panels and docks.
std::vector<PixelRect> availableAreas()
{
    std::vector<PixelRect> areas;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

FrameBounds bounds(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

class WindowWatcher : public QObject
{
public:
    struct Handlers {
        std::function<void()> shown;
        std::function<void()> closeGoesAhead;
        std::function<void()> frameChanged;
    };

    explicit WindowWatcher(Handlers handlers) : m_handlers(std::move(handlers)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            m_handlers.shown();
            return false;
        case QEvent::Close:
            // Only the window's own handler knows whether the close goes
            // ahead, and a filter runs before it: hand the event to the
            // window here, save after, and stop it. Filters run newest
            // first, and this one came with the window, so none is skipped.
            watched->event(event);
            if (event->isAccepted())
                m_handlers.closeGoesAhead();
            return true;
        // A frame added around a client area that stays put moves nothing:
        // it shows first at a paint or at the activation that follows.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            m_handlers.frameChanged();
            return false;
        default:
            return false;
        }
    }

private:
    Handlers m_handlers;
};

} // namespace

FormStorage::FormStorage(QWidget *window, StepRunner runStep, std::function<void()> ownDestroyHandler,
                         std::string iniSection)
    : m_window(window)
    , m_runStep(std::move(runStep))
    , m_ownDestroyHandler(std::move(ownDestroyHandler))
    , m_section(std::move(iniSection))
{
    WindowWatcher::Handlers handlers;
    handlers.shown = [this] {
        // Restoring from minimized shows the window again: load once.
        if (!m_loaded)
            m_runStep([this] { load(); });
    };
    handlers.closeGoesAhead = [this] { m_runStep([this] { save(false); }); };
    handlers.frameChanged = [this] { frameChanged(); };
    m_watcher = std::make_unique<WindowWatcher>(std::move(handlers));
    m_window->installEventFilter(m_watcher.get());
}

// The window is being destroyed: the store goes with it.
FormStorage::~FormStorage()
{
    m_runStep([this] {
        if (!m_savedSinceLoad)
            save(true);
    });
    if (m_ownDestroyHandler)
        m_runStep(m_ownDestroyHandler);
}

void FormStorage::setIniFileName(const std::string &fileName)
{
    m_iniFileName = fileName;
    m_readAtStart.reset();
}

void FormStorage::setIniFile(IniFile readAtStart)
{
    m_iniFileName = readAtStart.path();
    m_readAtStart = std::move(readAtStart);
}

void FormStorage::load()
{
    const IniFile file = m_readAtStart ? std::move(*m_readAtStart) : IniFile(m_iniFileName);
    m_readAtStart.reset();
    const std::optional<PlacementToApply> placement =
        readPlacement(file, m_section, primaryScreen(), bounds(normalFrame()));
    if (placement) {
        if (placement->positions)
            applyPositions(*placement->positions);
        applyShowState(placement->showState);
    }
    m_loaded = true;
    m_savedSinceLoad = false;
}

void FormStorage::applyPositions(const PlacementToApply::Positions &positions)
{
    m_minimizedPosition = QPoint(positions.minMax[0], positions.minMax[1]);
    m_maximizedPosition = QPoint(positions.minMax[2], positions.minMax[3]);
    // The bounds are the normal ones: set them on the normal window, which
    // Qt then remembers as the size to restore to when it is maximized.
    if (m_window->windowState() & kShowStates)
        m_window->setWindowState(m_window->windowState() & ~kShowStates);
    // The stored bounds may lie off every screen now, or be any integers at all.
    const PixelRect fitted = fitOnScreens(frameFromBounds(positions.normal), availableAreas());
    const QRect frame(fitted.x, fitted.y, fitted.width, fitted.height);
    m_pendingFrame.reset();
    // The window manager's own word on its frame, when it answers before the
    // window is mapped, places the window right at once: it then also
    // restores a window that starts maximized or minimized to these bounds.
    if (const std::optional<QMargins> expected = requestFrameExtents(*m_window)) {
        m_normalMargins = expected;
        placeFrame(frame, *expected);
        return;
    }
    m_placedMargins = frameMargins(*m_window);
    placeFrame(frame, m_placedMargins);
    m_pendingFrame = frame;
    m_corrections = 0;
}

void FormStorage::placeFrame(const QRect &frame, const QMargins &margins)
{
    // The client area, placed by hand: move() would place the frame with
    // QWidget's own copy of the margins, which may be out of date.
    m_window->setGeometry(frame.marginsRemoved(margins));
}

void FormStorage::frameChanged()
{
    if (!m_window->isVisible() || (m_window->windowState() & kShowStates))
        return;
    const QMargins margins = frameMargins(*m_window);
    // Not framed (yet), no window manager, or a reading taken halfway
    // through the framing (seen as negative margins).
    if (margins.isNull() || margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return;
    m_normalMargins = margins;
    if (!m_pendingFrame)
        return;
    // Placed with these margins: settled, wherever the window manager put it.
    if (margins == m_placedMargins || m_corrections == kMaxFrameCorrections) {
        m_pendingFrame.reset();
        return;
    }
    // The margins read first may still be those of another state, so a few
    // corrections are allowed, never more, not to fight the window manager.
    ++m_corrections;
    m_placedMargins = margins;
    // Posted: this may run in the middle of a paint.
    QMetaObject::invokeMethod(
        m_watcher.get(), [this, frame = *m_pendingFrame, margins] { placeFrame(frame, margins); },
        Qt::QueuedConnection);
}

void FormStorage::applyShowState(ShowState state)
{
    const Qt::WindowStates normal = m_window->windowState() & ~kShowStates;
    switch (state) {
    case ShowState::Maximized:
        m_window->setWindowState(normal | Qt::WindowMaximized);
        break;
    case ShowState::Minimized:
        // Minimized before it is first mapped, so that the window asks the
        // window manager to start it iconic: minimizing a mapped window and
        // mapping it again would ask for the normal state instead. Restored,
        // it comes back normal, since no other state is set.
        m_window->setWindowState(normal | Qt::WindowMinimized);
        break;
    case ShowState::Normal:
        m_window->setWindowState(normal);
        break;
    }
}

QRect FormStorage::normalFrame() const
{
    const QWidget &window = *m_window;
    // Not normal since the load: the bounds applied then are still the normal ones.
    if (m_pendingFrame && (window.windowState() & kShowStates))
        return *m_pendingFrame;
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // A window manager may take the frame off a maximized window.
        const QRect normal = window.normalGeometry();
        if (normal.isValid())
            return normal.marginsAdded(m_normalMargins.value_or(frameMargins(window)));
    }
    // pos() rather than frameGeometry() gives the frame's place: until Qt has
    // framed a window positioned before it was created, frameGeometry() is
    // off by the margins.
    return {window.pos(), window.frameGeometry().size()};
}

WindowPlacement FormStorage::currentPlacement() const
{
    const Qt::WindowStates state = m_window->windowState();
    WindowPlacement placement;
    placement.minimized = state & Qt::WindowMinimized;
    placement.maximized = state & Qt::WindowMaximized;
    const QPoint maximizedAt = placement.maximized && !placement.minimized ? m_window->frameGeometry().topLeft()
                                                                           : m_maximizedPosition;
    placement.minMax = {m_minimizedPosition.x(), m_minimizedPosition.y(), maximizedAt.x(), maximizedAt.y()};
    placement.normal = bounds(normalFrame());
    return placement;
}

void FormStorage::save(bool destroying)
{
    // A window that was never shown has no placement worth keeping.
    if (!m_loaded)
        return;
    IniFile file(m_iniFileName);
    writePlacement(file, m_section, primaryScreen(), currentPlacement(), destroying);
    // One write of the whole file: a failure leaves the previous file as it was.
    file.flush();
    m_savedSinceLoad = true;
}

} // namespace quillary
