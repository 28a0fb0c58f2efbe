#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The first and the best of several timed runs, in milliseconds; `prepare`
// runs before each and is not timed.
struct Timing {
    double first = 0;
    double best = 1e18;
};

inline Timing timeRuns(int runs, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i == 0)
            timing.first = ms;
        timing.best = std::min(timing.best, ms);
    }
    return timing;
}
