// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/inifile.h"
#include "placement/placementrules.h"

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace quillary {

// Keeps a window's position, size and show state in a profile (INI) file from
// one run to the next, in one section named after the window's class.
//
// It attaches itself to three moments of the window's life: the first show
// (load), a close that the window lets go ahead (save) and the window's
// destruction, which it learns of by being destroyed with it (save, unless a
// save since the load has completed). Nothing is shown from here: each step
// runs through the window's own command wrapper, which shows a failed write.
//
// The file keeps the meaning of a Windows placement record (placementrules.h),
// in the window's own (device-independent) pixels:
// - "NormPos": the normal bounds of the frame, left, top, right, bottom, with
//   right = left + frame width and bottom = top + frame height; the normal
//   geometry is used while maximized or minimized.
// - "MinMaxPos": minimized x, y and maximized x, y. X11 has no icon position,
//   so the minimized one is what was read (or -1,-1); the maximized one is
//   the frame's top-left while maximized, otherwise what was read (or -1,-1).
class FormStorage {
public:
    // Runs one step of the store the way the window runs its commands: a
    // failed save throws IniWriteError into it. The steps run inside Qt's
    // event delivery, so it must let nothing out.
    using StepRunner = std::function<void(const std::function<void()> &step)>;

    // Attaches to `window`, which must outlive the store: a member of the
    // window declared last, or an object destroyed before it.
    // `ownDestroyHandler` is the window's, run after the destruction's save.
    FormStorage(QWidget *window, StepRunner runStep, std::function<void()> ownDestroyHandler = {},
                std::string iniSection = "TfrmMain");
    ~FormStorage();
    FormStorage(const FormStorage &) = delete;
    FormStorage &operator=(const FormStorage &) = delete;

    // The full path of the settings file, read at each load and save;
    // setting it touches no file. Empty: none, nothing is kept (inifile.h).
    void setIniFileName(const std::string &fileName);
    // The settings file as the window read it at its start: its path, and
    // what the first load takes instead of reading it again.
    void setIniFile(IniFile readAtStart);
    const std::string &iniFileName() const { return m_iniFileName; }


    // Writes all nine keys in one go, as a close does; nothing before the
    // first load. Throws IniWriteError, and the save then counts as not
    // completed.
    void save(bool destroying);

private:
    // Applies the stored placement at the window's first show, before it
    // reaches the screen: bounds moved onto the screens where they lie off
    // them, and the show state, a minimized one included.
    void load();
    WindowPlacement currentPlacement() const;
    // The frame's bounds in the normal state, also while maximized or minimized.
    QRect normalFrame() const;
    void applyPositions(const PlacementToApply::Positions &positions);
    void applyShowState(ShowState state);
    void placeFrame(const QRect &frame, const QMargins &margins);
    void frameChanged();

    QWidget *m_window;
    StepRunner m_runStep;
    std::function<void()> m_ownDestroyHandler;
    std::string m_section;
    std::string m_iniFileName;
    std::optional<IniFile> m_readAtStart;
    bool m_loaded = false;
    bool m_savedSinceLoad = false;
    // The filter on the window's events; also the context of posted calls.
    std::unique_ptr<QObject> m_watcher;
    // A window manager that does not tell its frame in advance frames the
    // window only once it is on screen: bounds applied before then are
    // applied again once the frame is known, or the window would grow by
    // its frame at every start.
    std::optional<QRect> m_pendingFrame;
    QMargins m_placedMargins;
    int m_corrections = 0;
    // The frame last seen around the normal window.
    std::optional<QMargins> m_normalMargins;
    // The window system keeps neither position for us; remember what was applied.
    QPoint m_minimizedPosition{-1, -1};
    QPoint m_maximizedPosition{-1, -1};
};

} // namespace quillary
