#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using platform::Rng;

// The numbers every build must draw for these seeds, whatever its compiler and standard library: a
// game dealt from a seed is the same game everywhere.
TEST(Rng, DrawsTheSameNumbersForASeedOnEveryBuild) {
    struct Case {
        uint64_t seed;
        uint32_t bound;
        std::vector<uint32_t> drawn;
    } cases[] = {
        {42, 52, {39, 33, 39, 7, 46, 4, 29, 19}},
        // Half of all draws are rejected for this bound; the first three here are.
        {42, (1u << 31) + 1, {292643359, 1939755335, 26591798, 1368673239, 964039931, 100508714}},
    };
    for (const Case& c : cases) {
        Rng rng(c.seed);
        std::vector<uint32_t> drawn;
        for (size_t i = 0; i < c.drawn.size(); ++i) drawn.push_back(rng.below(c.bound));
        EXPECT_EQ(drawn, c.drawn) << "bound " << c.bound;
    }
    Rng tilts(42);
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(tilts.range(-10, 10));
    EXPECT_EQ(drawn, (std::vector<int>{5, 2, 5, -8, 8, -9}));

    Rng deal(7);
    EXPECT_EQ(platform::shuffle({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, deal),
              (std::vector<int>{8, 10, 1, 9, 2, 3, 7, 6, 4, 5}));
}

TEST(Rng, RangesHoldTheirBoundsAndEmptyRangesGiveTheirLowEnd) {
    struct Case {
        int low, high;
    } cases[] = {{-10, 10}, {-7, 7}, {1, 5}, {0, 1}, {6, 15}, {-2147483647 - 1, 2147483647}};
    Rng rng(3);
    for (const Case& c : cases)
        for (int i = 0; i < 2000; ++i) {
            int v = rng.range(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LT(v, c.high);
        }
    EXPECT_EQ(rng.range(4, 4), 4);
    EXPECT_EQ(rng.range(4, -1), 4);
    EXPECT_EQ(rng.below(0), 0u);
    EXPECT_EQ(rng.below(1), 0u);
}

TEST(Rng, EveryValueOfASmallRangeComesEquallyOften) {
    for (uint32_t bound : {3u, 7u, 20u, 52u}) {
        Rng rng(bound);
        std::vector<int> counts(bound);
        const int perValue = 4000;
        for (uint32_t i = 0; i < bound * perValue; ++i) ++counts[rng.below(bound)];
        double chi2 = 0;
        for (int n : counts) chi2 += double(n - perValue) * (n - perValue) / perValue;
        // Far beyond the 99.9th percentile of chi-square for these degrees of freedom.
        EXPECT_LT(chi2, 3.0 * bound + 30) << "bound " << bound;
    }
}

TEST(Rng, ShuffleIsAPermutationThatFollowsTheGenerator) {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    Rng a(11), b(11), c(12);
    auto first = platform::shuffle(deck, a);
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), deck.begin()));
    EXPECT_EQ(platform::shuffle(deck, b), first);
    EXPECT_EQ(a, b);
    EXPECT_NE(platform::shuffle(deck, c), first);
    EXPECT_TRUE(platform::shuffle({}, c).empty());
}
