// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/viewoptions.h"

#include "document/keylist.h"
#include "document/prompts.h"
#include "placement/inifile.h"
#include "placement/settingswrite.h"
#include "window/appmenu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QFont>
#include <QMenu>
#include <QWheelEvent>
#include <QWidget>

namespace quillary {

namespace {

// Holds the zoom, the editor font and the status line's visibility in one settings record and
// brings the widgets in line with it. Menu entries, Ctrl with the wheel and the font dialog all
// take the same path: check the new value, store it, apply it, then write it to the settings file.
// Loading applies without writing, and must come first because it supplies the file's path.
constexpr qreal kSmallestPoints = 4;
constexpr qreal kLargestPoints = 96;
constexpr int kWheelNotch = 120; // QWheelEvent's eighths of a degree

qreal pointsOf(const QFont &font)
{
    // A font sized in pixels reports a point size of -1, so its size is converted at 96 dots per
    // inch: 16 pixels give 12 points.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
}

QFont zoomed(QFont font, int zoom)
{
    // One zoom step is one point. For pixel fonts the integer division drops the fraction: steps
    // 1, 2 and 3 add 1, 2 and 4 pixels.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + zoom);
    else
        font.setPixelSize(font.pixelSize() + zoom * 96 / 72);
    return font;
}

QAction *addZoomEntry(QMenu *menu, const QString &text, const char *keys)
{
    QAction *entry = menu->addAction(text);
    // Shown beside the entry; the window's own binding of the key acts.
    entry->setShortcut(portableKeys(keys));
    // Keeps the entry's key from competing with the window's binding, which Qt would treat as
    // ambiguous.
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setShortcutVisibleInContextMenu(true);
    return entry;
}

} // namespace

ViewOptions::ViewOptions(QAbstractScrollArea *editor, QAbstractScrollArea *list, QWidget *statusLine, QWidget *window)
    : QObject(window)
    , m_editor(editor)
    , m_list(list)
    , m_statusLine(statusLine)
    , m_window(window)
    , m_zoomMenu(new QMenu(window))
    , m_statusLineEntry(new QAction(tr("Status &line"), window))
{
    m_zoomMenu->setObjectName(QStringLiteral("mnuZoom"));
    connect(addZoomEntry(m_zoomMenu, tr("Zoom &in"), keys::zoomIn), &QAction::triggered, this, &ViewOptions::zoomIn);
    connect(addZoomEntry(m_zoomMenu, tr("Zoom &out"), keys::zoomOut), &QAction::triggered, this,
            &ViewOptions::zoomOut);
    connect(addZoomEntry(m_zoomMenu, tr("&Reset zoom"), keys::resetZoom), &QAction::triggered, this,
            &ViewOptions::resetZoom);
    m_statusLineEntry->setCheckable(true);
    connect(m_statusLineEntry, &QAction::toggled, this, &ViewOptions::setStatusLineShown);
    // A scroll area's wheel events arrive at its viewport, so the filter sits there.
    for (QAbstractScrollArea *control : {editor, list})
        control->viewport()->installEventFilter(this);
}

void ViewOptions::load(const IniFile &settings)
{
    m_iniFileName = settings.path();
    m_settings = readEditorSettings(settings);
    if (!fits(m_settings.zoom))
        m_settings.zoom = 0;
    apply();
}

void ViewOptions::zoomIn()
{
    setZoom(m_settings.zoom + 1);
}

void ViewOptions::zoomOut()
{
    setZoom(m_settings.zoom - 1);
}

void ViewOptions::resetZoom()
{
    setZoom(0);
}

void ViewOptions::chooseFont(Prompts &prompts)
{
    const std::optional<std::string> font = prompts.chooseFont(m_settings.font);
    if (!font || *font == m_settings.font)
        return;
    m_settings.font = *font;
    // The zoom stays on top of the new font, as far as that font allows.
    if (!fits(m_settings.zoom))
        m_settings.zoom = 0;
    apply();
    keep();
}

void ViewOptions::setStatusLineShown(bool shown)
{
    // Also ends the round trip from apply(), whose setChecked() can call back here with the value
    // already stored.
    if (shown == m_settings.statusLine)
        return;
    m_settings.statusLine = shown;
    apply();
    keep();
}

bool ViewOptions::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    // Fine-grained wheels send parts of a notch, so they are added up: three turns of 50 make 150,
    // one step in with 30 left over.
    m_wheelDelta += wheel->angleDelta().y();
    while (m_wheelDelta >= kWheelNotch) {
        m_wheelDelta -= kWheelNotch;
        zoomIn();
    }
    while (m_wheelDelta <= -kWheelNotch) {
        m_wheelDelta += kWheelNotch;
        zoomOut();
    }
    // Swallowed, so the text does not scroll while it zooms.
    return true;
}

bool ViewOptions::fits(int zoom) const
{
    // The list uses the window font, so both fonts must stay in range. A 10-point window font and
    // a 12-point editor font allow zooms from -6 to 84.
    for (const QFont &font : {editorFont(), m_window->font()}) {
        const qreal points = pointsOf(font) + zoom;
        if (points < kSmallestPoints || points > kLargestPoints)
            return false;
    }
    return true;
}

QFont ViewOptions::editorFont() const
{
    QFont font;
    // An empty or unreadable font setting falls back to the window's font.
    if (!m_settings.font.empty() && font.fromString(QString::fromStdString(m_settings.font)))
        return font;
    return m_window->font();
}

void ViewOptions::setZoom(int zoom)
{
    // A step beyond the limits is ignored and the zoom stays as it was.
    if (zoom == m_settings.zoom || !fits(zoom))
        return;
    m_settings.zoom = zoom;
    apply();
    keep();
}

void ViewOptions::apply()
{
    m_editor->setFont(zoomed(editorFont(), m_settings.zoom));
    m_list->setFont(zoomed(m_window->font(), m_settings.zoom));
    m_statusLine->setVisible(m_settings.statusLine);
    m_statusLineEntry->setChecked(m_settings.statusLine);
}

void ViewOptions::keep()
{
    keepInSettingsFile(m_iniFileName, "view options", [this](IniFile &file) { writeEditorSettings(file, m_settings); });
}

} // namespace quillary
