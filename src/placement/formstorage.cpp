#include "placement/formstorage.h"

#include "placement/inifile.h"
#include "placement/placementvalues.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace quillary {
namespace {

// Written as "FormVersion"; a file of an older version applies nothing.
constexpr int kVersion = 0;

constexpr int kMaxFrameCorrections = 3;

constexpr Qt::WindowStates kShowStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

struct ScreenFacts {
    std::string suffix;
    int pixelsPerInch = 96;
};

ScreenFacts primaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {resolutionSuffix(0, 0), 96};
    return {resolutionSuffix(screen->size().width(), screen->size().height()),
            qRound(screen->logicalDotsPerInch())};
}

// The frame around the client area, as the window system reports it now;
// all zero before a window manager has framed the window, or without one.
// (QWidget's own copy is refreshed only when the window moves or resizes.)
QMargins frameMargins(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

std::array<int, 4> bounds(const QRect &rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// A list key's text under the current resolution's name, else the plain one.
std::string readList(const IniFile &file, const std::string &section, const std::string &key,
                     const std::string &suffix)
{
    std::string text = file.read(section, key + suffix).value_or(std::string());
    if (text.empty())
        text = file.read(section, key).value_or(std::string());
    return text;
}

class FrameWatcher : public QObject
{
public:
    explicit FrameWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A frame added around a client area that stays put moves nothing:
        // it shows first at a paint or at the activation that follows.
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint
            || type == QEvent::WindowActivate || type == QEvent::WindowStateChange)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

FormStorage::FormStorage(QWidget *window, std::string iniSection)
    : m_window(window)
    , m_section(std::move(iniSection))
    , m_frameWatcher(std::make_unique<FrameWatcher>([this] { frameChanged(); }))
{
    m_window->installEventFilter(m_frameWatcher.get());
}

FormStorage::~FormStorage() = default;

std::string FormStorage::iniFileNameFor(const std::string &executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
    return folder + "quillbox.ini";
}

void FormStorage::load()
{
    const IniFile file(m_iniFileName);
    const ScreenFacts screen = primaryScreen();
    if (readIntOr(file.read(m_section, "FormVersion"), kVersion) >= kVersion) {
        // "Flags" is not read: its one meaning, a minimized window coming back
        // maximized, never arises here, since a minimized start comes back normal.
        const std::string minMaxText = readList(file, m_section, "MinMaxPos", screen.suffix);
        const std::string normalText = readList(file, m_section, "NormPos", screen.suffix);
        const std::array<int, 4> minMax = readIntList(minMaxText, {0, 0, 0, 0});
        const std::array<int, 4> normal = readIntList(normalText, bounds(normalFrame()));
        const int pixelsPerInch = readIntOr(file.read(m_section, "PixelsPerInch"), screen.pixelsPerInch);
        // Bounds taken at another text size would misplace the controls.
        if ((!minMaxText.empty() || !normalText.empty()) && pixelsPerInch == screen.pixelsPerInch
            && normal[2] > normal[0])
            applyPosition(minMax, normal);
        applyShowCommand(readIntOr(file.read(m_section, "ShowCmd"), 0));
    }
    m_loaded = true;
    m_savedSinceLoad = false;
}

void FormStorage::applyPosition(const std::array<int, 4> &minMaxPosition, const std::array<int, 4> &normalPosition)
{
    m_minimizedPosition = QPoint(minMaxPosition[0], minMaxPosition[1]);
    m_maximizedPosition = QPoint(minMaxPosition[2], minMaxPosition[3]);
    // The bounds are the normal ones: set them on the normal window, which
    // Qt then remembers as the size to restore to when it is maximized.
    if (m_window->windowState() & kShowStates)
        m_window->setWindowState(m_window->windowState() & ~kShowStates);
    const QRect frame(normalPosition[0], normalPosition[1], normalPosition[2] - normalPosition[0],
                      normalPosition[3] - normalPosition[1]);
    m_pendingFrame.reset();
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
        m_frameWatcher.get(), [this, frame = *m_pendingFrame, margins] { placeFrame(frame, margins); },
        Qt::QueuedConnection);
}

void FormStorage::applyShowCommand(int showCommand)
{
    const Qt::WindowStates normal = m_window->windowState() & ~kShowStates;
    switch (showCommand) {
    case 3:
        m_window->setWindowState(normal | Qt::WindowMaximized);
        break;
    case 2:
    case 6:
    case 7:
        m_window->setWindowState(normal);
        // The window comes up normal and minimizes once the event loop runs;
        // the posted call goes with the window if it is destroyed first.
        QMetaObject::invokeMethod(
            m_window, [window = m_window] { window->showMinimized(); }, Qt::QueuedConnection);
        break;
    default:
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

FormStorage::Placement FormStorage::currentPlacement() const
{
    const Qt::WindowStates state = m_window->windowState();
    const bool minimized = state & Qt::WindowMinimized;
    const bool maximized = state & Qt::WindowMaximized;
    Placement placement;
    placement.showCommand = minimized ? 2 : maximized ? 3 : 1;
    placement.flags = minimized && maximized ? 2 : 0;

    const QPoint maximizedAt = maximized && !minimized ? m_window->frameGeometry().topLeft() : m_maximizedPosition;
    placement.minMaxPosition = {m_minimizedPosition.x(), m_minimizedPosition.y(), maximizedAt.x(), maximizedAt.y()};

    placement.normalPosition = bounds(normalFrame());
    return placement;
}

void FormStorage::save(bool destroying)
{
    // A window that was never shown has no placement worth keeping.
    if (!m_loaded)
        return;
    IniFile file(m_iniFileName);
    const ScreenFacts screen = primaryScreen();
    const Placement placement = currentPlacement();
    const std::string minMax = formatIntList(placement.minMaxPosition);
    const std::string normal = formatIntList(placement.normalPosition);
    file.write(m_section, "FormVersion", std::to_string(kVersion));
    file.write(m_section, "Flags", std::to_string(placement.flags));
    file.write(m_section, "ShowCmd", std::to_string(placement.showCommand));
    file.write(m_section, "PixelsPerInch", std::to_string(screen.pixelsPerInch));
    file.write(m_section, "MinMaxPos" + screen.suffix, minMax);
    file.write(m_section, "MinMaxPos", minMax);
    file.write(m_section, "NormPos" + screen.suffix, normal);
    file.write(m_section, "NormPos", normal);
    file.write(m_section, "Visible", destroying ? "1" : "0");
    // One write of the whole file: a failure leaves the previous file as it was.
    file.flush();
    m_savedSinceLoad = true;
}

void FormStorage::destroyed()
{
    if (!m_savedSinceLoad)
        save(true);
}

} // namespace quillary
