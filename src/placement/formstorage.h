#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace quillary {

// Keeps a window's position, size and show state in a profile (INI) file from
// one run to the next, in one section named after the window's class.
//
// The window hands it three of its events: load() when it is first shown,
// closeQuery() when its close goes ahead, destroyed() at the start of its
// destructor. Nothing is shown from here: a failed write throws IniWriteError
// and the window reports it.
//
// The file keeps the meaning of a Windows placement record, in the window's
// own (device-independent) pixels:
// - "NormPos": the normal bounds of the frame, left, top, right, bottom, with
//   right = left + frame width and bottom = top + frame height; the normal
//   geometry is used while maximized or minimized.
// - "MinMaxPos": minimized x, y and maximized x, y. X11 has no icon position,
//   so the minimized one is what was read (or -1,-1); the maximized one is
//   the frame's top-left while maximized, otherwise what was read (or -1,-1).
// - "Flags": 2 when a minimized window will come back maximized, else 0.
// - "ShowCmd": 1 normal, 2 minimized, 3 maximized.
class FormStorage {
public:
    explicit FormStorage(QWidget *window, std::string iniSection = "TfrmMain");
    ~FormStorage();
    FormStorage(const FormStorage &) = delete;
    FormStorage &operator=(const FormStorage &) = delete;

    // The full path of the settings file, read at each load and save;
    // setting it touches no file.
    void setIniFileName(const std::string &fileName) { m_iniFileName = fileName; }
    const std::string &iniFileName() const { return m_iniFileName; }
    const std::string &iniSection() const { return m_section; }

    // "quillbox.ini" in the folder of `executablePath` (8-bit path bytes).
    static std::string iniFileNameFor(const std::string &executablePath);

    // Applies the stored placement; meant for the window's first show, before
    // it reaches the screen. Never throws. A minimized start takes effect
    // once the event loop runs.
    void load();
    // Writes all nine keys in one go; nothing before the first load().
    // Throws IniWriteError, and the save then counts as not completed.
    void save(bool destroying);
    // The window's close is going ahead.
    void closeQuery() { save(false); }
    // The window is being destroyed: saves unless a save since the last load
    // has completed.
    void destroyed();

private:
    struct Placement {
        int flags = 0;
        int showCommand = 1;
        std::array<int, 4> minMaxPosition{};
        std::array<int, 4> normalPosition{};
    };

    Placement currentPlacement() const;
    // The frame's bounds in the normal state, also while maximized or minimized.
    QRect normalFrame() const;
    void applyPosition(const std::array<int, 4> &minMaxPosition, const std::array<int, 4> &normalPosition);
    void applyShowCommand(int showCommand);
    void placeFrame(const QRect &frame, const QMargins &margins);
    void frameChanged();

    QWidget *m_window;
    std::string m_section;
    std::string m_iniFileName;
    bool m_loaded = false;
    bool m_savedSinceLoad = false;
    // A window manager frames the window only once it is on screen: bounds
    // applied before then are applied again once the frame is known, or
    // the window would grow by its frame at every start.
    std::unique_ptr<QObject> m_frameWatcher;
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
