// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sequencediff.h"

#include <algorithm>

namespace quillary {

namespace {

using Ids = std::vector<std::uint32_t>;
using Index = std::ptrdiff_t;

// The middle snake of a stretch: the forward path's last diagonal run, from
// (x, y) to (u, v), relative to the stretch's start.
struct Snake {
    // u - x equals v - y, the length of the run, which may be 0.
    Index x, y, u, v;
};

// Divides and conquers: finds a snake in the middle of a stretch, then solves what lies before and
// after it. Both search arrays are shared by all levels of the recursion, which works because a
// snake is copied out before compare goes deeper. An object serves one run, as run() moves the
// matches out.
class Lcs {
public:
    // The search uses diagonals from -(limit + 1) to limit + 1, hence twice the bound plus 3.
    // m_backward takes its size from m_forward and so must be declared after it.
    Lcs(const Ids &a, const Ids &b, std::size_t maxCost)
        : m_a(a), m_b(b), m_maxCost(Index(maxCost)),
          m_forward(2 * std::size_t(std::min(Index(a.size() + b.size()), m_maxCost)) + 3),
          m_backward(m_forward.size())
    {
    }

    std::vector<SequenceMatch> run()
    {
        compare(0, Index(m_a.size()), 0, Index(m_b.size()));
        return std::move(m_matches);
    }

private:
    void match(Index a, Index b) { m_matches.push_back({std::size_t(a), std::size_t(b)}); }

    // Works on the half-open stretches [a0, a1) and [b0, b1), and appends the matches in ascending
    // order.
    void compare(Index a0, Index a1, Index b0, Index b1)
    {
        while (a0 < a1 && b0 < b1 && m_a[std::size_t(a0)] == m_b[std::size_t(b0)])
            match(a0++, b0++);
        // The common end is cut off now to shorten the search, but appended last to keep the
        // order.
        Index suffix = 0;
        while (a0 < a1 && b0 < b1 && m_a[std::size_t(a1 - 1)] == m_b[std::size_t(b1 - 1)]) {
            --a1;
            --b1;
            ++suffix;
        }
        if (a0 < a1 && b0 < b1) {
            Snake snake;
            // When the search gives up, this stretch stays unmatched, so the result may be shorter
            // than the longest common subsequence.
            if (middleSnake(a0, a1, b0, b1, snake)) {
                compare(a0, a0 + snake.x, b0, b0 + snake.y);
                for (Index i = 0; i < snake.u - snake.x; ++i)
                    match(a0 + snake.x + i, b0 + snake.y + i);
                compare(a0 + snake.u, a1, b0 + snake.v, b1);
            }
        }
        for (Index i = 0; i < suffix; ++i)
            match(a1 + i, b1 + i);
    }

    // Myers' search from both ends at once; false when it costs too much.
    bool middleSnake(Index a0, Index a1, Index b0, Index b1, Snake &snake)
    {
        const Index n = a1 - a0;
        const Index m = b1 - b0;
        // Diagonal k holds the points with x - y == k, and the end lies on diagonal delta. The
        // backward search counts from the end, so its diagonal k is the forward diagonal delta -
        // k.
        const Index delta = n - m;
        const bool odd = (delta & 1) != 0;
        // Each search needs at most half of the n + m steps, rounded up; the cost cap may stop
        // them sooner.
        const Index limit = std::min((n + m + 1) / 2, m_maxCost);
        const Index offset = limit + 1;
        const auto a = [&](Index i) { return m_a[std::size_t(a0 + i)]; };
        const auto b = [&](Index j) { return m_b[std::size_t(b0 + j)]; };
        Index *forward = m_forward.data() + offset;
        Index *backward = m_backward.data() + offset;
        // Seeds round 0, which reads entry 1. Later rounds read only entries this call has
        // written, so leftovers of earlier calls do no harm.
        forward[1] = 0;
        backward[1] = 0;
        for (Index d = 0; d <= limit; ++d) {
            for (Index k = -d; k <= d; k += 2) {
                // Takes the neighbour that gets further: from k + 1 with x unchanged, or from k -
                // 1 with x one larger. On the outermost diagonals only one neighbour exists.
                Index x = (k == -d || (k != d && forward[k - 1] < forward[k + 1])) ? forward[k + 1] : forward[k - 1] + 1;
                Index y = x - k;
                const Index x0 = x, y0 = y;
                while (x < n && y < m && a(x) == b(y))
                    ++x, ++y;
                forward[k] = x;
                const Index back = delta - k;
                // With an odd delta the paths meet after an odd number of steps, d forward and d -
                // 1 backward, so only this half tests for it. An even delta is tested in the
                // backward half.
                if (odd && back >= -(d - 1) && back <= d - 1 && x + backward[back] >= n) {
                    snake = {x0, y0, x, y};
                    return true;
                }
            }
            for (Index k = -d; k <= d; k += 2) {
                Index x = (k == -d || (k != d && backward[k - 1] < backward[k + 1])) ? backward[k + 1] : backward[k - 1] + 1;
                Index y = x - k;
                const Index x0 = x, y0 = y;
                while (x < n && y < m && a(n - 1 - x) == b(m - 1 - y))
                    ++x, ++y;
                backward[k] = x;
                const Index ahead = delta - k;
                if (!odd && ahead >= -d && ahead <= d && forward[ahead] + x >= n) {
                    // Turned into forward coordinates, the run's start and end swap: with n = 5, a
                    // backward run from 1 to 3 covers 2 to 4.
                    snake = {n - x, m - y, n - x0, m - y0};
                    return true;
                }
            }
        }
        return false;
    }

    const Ids &m_a;
    const Ids &m_b;
    const Index m_maxCost;
    std::vector<Index> m_forward;
    std::vector<Index> m_backward;
    std::vector<SequenceMatch> m_matches;
};

} // namespace

std::vector<SequenceMatch> commonSubsequence(const Ids &a, const Ids &b, std::size_t maxCost)
{
    // An element the other sequence lacks is in no common subsequence: left
    // out, it costs the search nothing (a section rewritten as a whole, two
    // notes that changed every section).
    std::uint32_t largest = 0;
    for (const Ids *ids : {&a, &b}) {
        for (std::uint32_t id : *ids)
            largest = std::max(largest, id);
    }
    // Bit 1 marks an id found in a, bit 2 one found in b, so 3 means both. The table grows with
    // the largest id, not with the number of ids.
    std::vector<std::uint8_t> seenIn(std::size_t(largest) + 1, 0);
    for (std::uint32_t id : a)
        seenIn[id] |= 1;
    for (std::uint32_t id : b)
        seenIn[id] |= 2;
    std::vector<std::size_t> aAt, bAt;
    Ids aShared, bShared;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (seenIn[a[i]] == 3) {
            aAt.push_back(i);
            aShared.push_back(a[i]);
        }
    }
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (seenIn[b[j]] == 3) {
            bAt.push_back(j);
            bShared.push_back(b[j]);
        }
    }
    std::vector<SequenceMatch> matches = Lcs(aShared, bShared, std::max<std::size_t>(maxCost, 1)).run();
    // Back to positions in the full sequences. For a = {4, 9, 5} and b = {5, 4}, aAt is {0, 2}, so
    // the shared position 1 is element 2 of a.
    for (SequenceMatch &match : matches)
        match = {aAt[match.a], bAt[match.b]};
    return matches;
}

} // namespace quillary
