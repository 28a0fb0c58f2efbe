// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/forkedwork.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace quillary {

namespace {

// In the copy: a signal meant for it must end it, not run a handler of the
// window's, which would answer through pipes the window shares with it.
void defaultSignalHandlers()
{
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN
            && action.sa_handler != SIG_DFL)
            ::signal(number, SIG_DFL);
    }
}

[[noreturn]] void runInCopy(const std::function<void()> &work, int pipe)
{
    defaultSignalHandlers();
    // Memory running out here fails this work alone, not the window's program.
    std::set_new_handler(nullptr);
    std::string outcome = "+";
    try {
        work();
    } catch (const std::exception &error) {
        outcome = std::string("-") + error.what();
    } catch (...) {
        outcome = "-unknown failure";
    }
    for (std::string_view left = outcome; !left.empty();) {
        const ssize_t n = ::write(pipe, left.data(), left.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left.remove_prefix(std::size_t(n));
    }
    // Without this process's exit handlers and Qt's cleanup: they belong to the window.
    ::_exit(0);
}

} // namespace

ForkedWork::ForkedWork(Done done)
    : m_done(std::move(done))
{
}

ForkedWork::~ForkedWork()
{
    cancel();
}

bool ForkedWork::start(const std::function<void()> &work)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        runInCopy(work, ends[1]);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_pipe = ends[0];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readOutcome(); });
    return true;
}

void ForkedWork::cancel()
{
    if (!running())
        return;
    ::kill(m_pid, SIGKILL);
    reap();
}

void ForkedWork::readOutcome()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_pipe, buffer, sizeof buffer);
        if (n > 0) {
            m_outcome.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return; // more to come
        break; // the end: the copy has let go of the pipe
    }
    const std::optional<std::string> failure = reap();
    m_done(failure);
}

std::optional<std::string> ForkedWork::reap()
{
    stopWatching();
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = 0;
    const std::string outcome = std::move(m_outcome);
    m_outcome.clear();
    if (outcome == "+")
        return std::nullopt;
    if (!outcome.empty() && outcome.front() == '-')
        return outcome.substr(1);
    if (WIFSIGNALED(status))
        return "the writing process was ended by signal " + std::to_string(WTERMSIG(status));
    return std::string("the writing process ended without a word");
}

void ForkedWork::stopWatching()
{
    // Called from the notifier's own signal: it goes once control is back in the loop.
    m_notifier->setEnabled(false);
    m_notifier.release()->deleteLater();
    ::close(m_pipe);
    m_pipe = -1;
}

} // namespace quillary
