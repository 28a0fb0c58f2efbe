// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/outofmemory.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace quillary {

namespace {

// Enough for the snapshot's small state and the error box; big enough that
// the heap takes it straight from the system and gives it straight back.
constexpr std::size_t kReserveBytes = std::size_t(32) << 20;

void allocationFailed()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Qt's own threads fail as they would without us: the window is not theirs.
    if (QThread::currentThread() != application->thread())
        throw std::bad_alloc();
    static_cast<GuardedApplication *>(application)->outOfMemory();
}

} // namespace

std::string outOfMemoryText(bool unsaved, bool kept)
{
    std::string text = "Out of memory: Quillary must end. ";
    if (!unsaved)
        return text + "Nothing unsaved is lost.";
    if (kept)
        return text + "The unsaved changes are kept and offered at the next start.";
    return text + "The unsaved changes could not be kept.";
}

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_reserve(std::malloc(kReserveBytes))
{
    std::set_new_handler(allocationFailed);
}

GuardedApplication::~GuardedApplication()
{
    std::set_new_handler(nullptr);
    std::free(m_reserve);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        outOfMemory();
    }
}

void GuardedApplication::outOfMemory()
{
    // What the handler allocates and cannot get is thrown to it instead.
    std::set_new_handler(nullptr);
    std::free(std::exchange(m_reserve, nullptr));
    // First, in case what follows fails too.
    std::fputs("quillary: out of memory\n", stderr);
    try {
        if (m_outOfMemory)
            m_outOfMemory();
    } catch (const std::bad_alloc &) {
        std::fputs("quillary: out of memory again while ending\n", stderr);
    }
    // Exit handlers and destructors would run inside the same broken state.
    std::_Exit(kOutOfMemoryExit);
}

} // namespace quillary
