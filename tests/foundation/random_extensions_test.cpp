/*
 * Pins down Shuffle2, whose result is not uniform. Its first step swaps the front with any element
 * but the last, and each later position is then swapped with itself or one behind it. Fixed seeds
 * make every run repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "foundation/random_extensions.h"

namespace {

TEST(Shuffle2, OneAndTwoElementsKeepTheirOrder) {
    // With two elements the first draw is Next(0, 1) and the second Next(1, 2). The upper bound is
    // exclusive, so each has one possible result and no seed can swap them.
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random rng(seed);
        std::vector<int> one{7};
        std::vector<char> two{'a', 'b'};
        RandomExtensions::Shuffle2(rng, one);
        RandomExtensions::Shuffle2(rng, two);
        EXPECT_EQ(one, std::vector<int>{7});
        ASSERT_EQ(two, (std::vector<char>{'a', 'b'})) << "seed " << seed;
    }
}

TEST(Shuffle2, TheLastOfThreeNeverComesFirst) {
    std::map<std::string, int> seen;
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        engine::Random rng(seed);
        std::array<char, 3> abc{'a', 'b', 'c'};
        RandomExtensions::Shuffle2(rng, abc);
        ASSERT_NE(abc[0], 'c') << "seed " << seed;
        ++seen[std::string(abc.begin(), abc.end())];
    }
    // Step one leaves a or b first; the rest shuffles the other two freely.
    EXPECT_EQ(seen.size(), 4u);
    // Two choices for the front times two for the middle give four equally likely orders, about
    // 750 each in 3000 runs; 600 leaves room for chance.
    for (const char* order : {"abc", "acb", "bac", "bca"}) EXPECT_GT(seen[order], 600) << order;
}

TEST(Shuffle2, KeepsEveryElement) {
    engine::Random rng(99);
    int values[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    RandomExtensions::Shuffle2(rng, values);
    std::vector<int> sorted(std::begin(values), std::end(values));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_NE(values[0], 9);
}

TEST(Shuffle2, FollowsTheDrawsOfTheSource) {
    // The same draws, made by hand from an identically seeded source.
    engine::Random rng(5), reference(5);
    std::vector<int> list{10, 20, 30, 40, 50};
    std::vector<int> expected = list;
    // Next(0, 4) yields 0 to 3, so index 4 is out of reach here. The draws must come in this
    // order, since an extra one would shift all that follow.
    std::swap(expected[0], expected[reference.Next(0, 4)]);
    for (int p = 1; p < 5; ++p) std::swap(expected[p], expected[reference.Next(p, 5)]);
    RandomExtensions::Shuffle2(rng, std::span<int>(list));
    EXPECT_EQ(list, expected);
}

TEST(Shuffle2, AnEmptySequenceIsLeftAlone) {
    engine::Random rng(1), untouched(1);
    std::vector<int> empty;
    RandomExtensions::Shuffle2(rng, empty);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(rng.nextU32(), untouched.nextU32());  // nothing drawn
}

}  // namespace
