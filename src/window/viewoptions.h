// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/editorsettings.h"

#include <QObject>

#include <string>

class QAbstractScrollArea;
class QAction;
class QFont;
class QMenu;
class QWidget;

namespace quillary {

class IniFile;
class Prompts;

// How the window shows the note, besides its placement: the editor's font,
// the zoom of the editor and the section list (points added to both fonts'
// sizes) and whether the status line shows. Each change applies at once and
// is kept in the settings file (editorsettings.h); a file that cannot be
// written costs the change nothing but a line on stderr.
class ViewOptions : public QObject
{
    Q_OBJECT

public:
    // Ctrl+wheel over the editor or the list zooms; the window binds the keys.
    ViewOptions(QAbstractScrollArea *editor, QAbstractScrollArea *list, QWidget *statusLine, QWidget *window);

    // Takes the options from the settings file as read at start, and applies them.
    void load(const IniFile &settings);

    int zoom() const { return m_settings.zoom; }
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Asks for the editor's font, starting at the one it shows unzoomed.
    void chooseFont(Prompts &prompts);
    void setStatusLineShown(bool shown);

    // The application menu's Zoom submenu and its Status line entry.
    QMenu *zoomMenu() const { return m_zoomMenu; }
    QAction *statusLineEntry() const { return m_statusLineEntry; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether both fonts stay readable and within reason at `zoom`.
    bool fits(int zoom) const;
    QFont editorFont() const;
    void setZoom(int zoom);
    void apply();
    void keep();

    QWidget *m_editor;
    QWidget *m_list;
    QWidget *m_statusLine;
    QWidget *m_window;
    EditorSettings m_settings;
    std::string m_iniFileName;
    int m_wheelDelta = 0; // of a wheel turned in steps finer than a notch
    QMenu *m_zoomMenu;
    QAction *m_statusLineEntry;
};

} // namespace quillary
