// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/terminationsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quillary {

namespace {

// The pipe's ends, reachable from the signal handler; -1 while none is set up.
int signalPipe[2] = {-1, -1};
const int endingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Can interrupt the program at nearly any point, so it keeps to write(), which is allowed in a
// signal handler.
void writeSignalNumber(int number)
{
    // The interrupted code may be about to read its own errno.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal that will be handled.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, so that a full pipe cannot hang the handler and the reading loop ends at an
    // empty one. On failure the signals keep the action they had, and m_notifier stays null.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            Q_EMIT received(byte);
    });
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Last, when the pipe is ready for the handler.
    for (const int number : endingSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handler goes before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (const int number : endingSignals)
        std::signal(number, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace quillary
