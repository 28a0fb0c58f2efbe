// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <functional>
#include <string>

namespace quillary {

// The exit status of a program that ran out of memory.
inline constexpr int kOutOfMemoryExit = 3;

// What the program says when it must end for lack of memory: whether the
// note had anything unsaved and, if so, whether that was kept for recovery.
std::string outOfMemoryText(bool unsaved, bool kept);

// The application object, which ends the program when memory runs out
// anywhere but where a failure is expected and handled (reading a note):
// the handler keeps and tells what it can, and the program ends with
// kOutOfMemoryExit. Nothing that ran out of memory half-way goes on.
//
// Two ways lead here: an allocation by `new` that fails calls the
// new-handler this object installs, before anything unwinds through Qt,
// whose state a half-done step would leave broken; and a std::bad_alloc
// thrown otherwise (Qt's own containers allocate with malloc) that an
// event handler lets out is caught in notify().
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    ~GuardedApplication() override;

    void setOutOfMemoryHandler(std::function<void()> handler) { m_outOfMemory = std::move(handler); }
    bool notify(QObject *receiver, QEvent *event) override;
    // Says on stderr that memory ran out, runs the handler and ends the program.
    [[noreturn]] void outOfMemory();

private:
    std::function<void()> m_outOfMemory;
    // Address space held back from the start and handed back when memory
    // runs out, so that keeping the note and drawing the box find room
    // however full the heap is. Never touched, it costs no memory.
    void *m_reserve = nullptr;
};

} // namespace quillary
