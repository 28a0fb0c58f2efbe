// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

namespace quillary {

// Runs a piece of work in a copy of this process made by fork(): the copy
// sees every object as it stood at that moment, however this process goes
// on changing them, and this process goes on at once. The copy runs the work
// and nothing else (no event loop, no exit handlers, no signal handlers of
// ours, nor the program's new-handler: memory running out fails the
// work), so it must touch only plain memory and files, nothing another
// thread could have held locked at the fork. Its outcome comes back through
// a pipe that the event loop watches. One piece at a time.
class ForkedWork
{
public:
    // Gets nothing when the work succeeded, or why it did not.
    using Done = std::function<void(const std::optional<std::string> &failure)>;

    explicit ForkedWork(Done done);
    ForkedWork(const ForkedWork &) = delete;
    ForkedWork &operator=(const ForkedWork &) = delete;
    // Cancels the work in progress.
    ~ForkedWork();

    bool running() const { return m_pid > 0; }

    // Starts `work`, which fails by throwing, in a copy of this process; false,
    // having started nothing, when no copy can be made (no memory for it).
    // Must not be called while running().
    bool start(const std::function<void()> &work);

    // Ends the work in progress and waits until the copy is gone, so that
    // nothing it would have done happens afterwards. `done` is not called.
    void cancel();

private:
    void readOutcome();
    // The copy is gone; forgets it and returns what it said, if anything.
    std::optional<std::string> reap();
    void stopWatching();

    Done m_done;
    pid_t m_pid = 0;
    int m_pipe = -1; // the reading end
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_outcome; // "+" for success, "-" and the reason for a failure
};

} // namespace quillary
