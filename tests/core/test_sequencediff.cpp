// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sequencediff.h"
#include "document/sequencemerge.h"

#include <gtest/gtest.h>

#include <random>

using quillary::commonSubsequence;
using quillary::SequenceMatch;

namespace {

using Ids = std::vector<std::uint32_t>;

std::size_t longestLength(const Ids &a, const Ids &b)
{
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;)
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
    return table[0][0];
}

void expectCommonSubsequence(const std::vector<SequenceMatch> &matches, const Ids &a, const Ids &b)
{
    for (std::size_t k = 0; k < matches.size(); ++k) {
        ASSERT_LT(matches[k].a, a.size());
        ASSERT_LT(matches[k].b, b.size());
        EXPECT_EQ(a[matches[k].a], b[matches[k].b]);
        if (k > 0) {
            EXPECT_GT(matches[k].a, matches[k - 1].a);
            EXPECT_GT(matches[k].b, matches[k - 1].b);
        }
    }
}

Ids randomIds(std::mt19937 &random, std::size_t size, std::uint32_t alphabet)
{
    Ids ids(size);
    for (std::uint32_t &id : ids)
        id = random() % alphabet;
    return ids;
}

// Small alphabets make many equal elements, where a wrong step of the
// search from both ends shows as a shorter or a broken subsequence.
TEST(CommonSubsequence, IsALongestOneOfRandomSequences)
{
    std::mt19937 random(7);
    for (int run = 0; run < 3000; ++run) {
        const Ids a = randomIds(random, random() % 40, 1 + random() % 6);
        const Ids b = randomIds(random, random() % 40, 1 + random() % 6);
        const std::vector<SequenceMatch> matches = commonSubsequence(a, b);
        expectCommonSubsequence(matches, a, b);
        ASSERT_EQ(matches.size(), longestLength(a, b)) << "run " << run;
    }
}

// Past the cost limit a stretch stays unmatched, but what is matched is
// still common to both, in order.
TEST(CommonSubsequence, StaysACommonSubsequenceWhenTheSearchGivesUp)
{
    std::mt19937 random(11);
    for (int run = 0; run < 500; ++run) {
        const Ids a = randomIds(random, random() % 60, 3);
        const Ids b = randomIds(random, random() % 60, 3);
        expectCommonSubsequence(commonSubsequence(a, b, 1 + random() % 4), a, b);
    }
    const Ids a{1, 2, 3, 4, 5};
    const Ids b{1, 4, 3, 2, 5};
    EXPECT_EQ(commonSubsequence(a, b, 1).size(), 2u); // the common ends only
}

// One change on each side of a long sequence: both taken, the rest as it was.
TEST(MergeSequences, MergesLongSequencesWithFewChanges)
{
    Ids base(200000);
    for (std::uint32_t i = 0; i < base.size(); ++i)
        base[i] = i;
    Ids ours = base, theirs = base;
    ours[1000] = 900000;
    theirs.erase(theirs.begin() + 150000);
    const std::vector<quillary::MergeChunk> chunks = quillary::mergeSequences(base, ours, theirs);
    Ids wanted = base;
    wanted[1000] = 900000;
    wanted.erase(wanted.begin() + 150000);
    EXPECT_EQ(quillary::resolvedSequence(chunks, base, ours, theirs, true), wanted);
    EXPECT_EQ(chunks.size(), 5u);
}

} // namespace
