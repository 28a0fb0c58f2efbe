// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <chrono>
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
        const auto start = std::chrono::steady_clock::now();
        measured();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (i == 0)
            timing.first = ms;
        timing.best = std::min(timing.best, ms);
    }
    return timing;
}

inline double bestMs(int runs, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    return timeRuns(runs, prepare, measured).best;
}

inline double bestMs(int runs, const std::function<void()> &measured)
{
    return bestMs(runs, [] {}, measured);
}
