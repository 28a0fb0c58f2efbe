// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace quillary {

// Shows how far a long open or save has come: a small window of its own,
// over the main window or, at start-up, before it, that appears only once
// the steps have taken `delayMs`, with a busy cursor. Only while it shows,
// and only when the caller reports progress, are events processed, so that
// the windows repaint; meanwhile no input reaches the note, which is half
// read or half written: keys, clicks and close requests are dropped, and
// timers and watched files wait until the steps end.
class FileProgress : public QObject
{
    Q_OBJECT

public:
    FileProgress(QWidget *mainWindow, int delayMs);
    ~FileProgress() override;

    // A step begins, told as `text`; the first one starts the clock.
    // `measured`: progress() will tell how far it has come; otherwise it
    // runs without a word until the next step or the end, and the window
    // can only say what it is doing.
    void begin(const QString &text, bool measured);
    void progress(std::uint64_t done, std::uint64_t total);
    void end();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the window once the steps have taken long enough, and lets it
    // and the main window repaint now and then, and at once for a new step.
    void showWhenDue(bool newStep);
    void createWindow();

    QWidget *m_mainWindow;
    int m_delayMs;
    bool m_running = false;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceRepaint;
    QString m_text;
    bool m_measured = false;
    int m_permille = 0;
    QPointer<QDialog> m_window;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};

} // namespace quillary
