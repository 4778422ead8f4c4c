/*
 * Pins down how GetSelectedIndex picks an element by weight. The results fit a draw over one value
 * fewer than the sum of the weights, so the last unit of weight is out of reach unless the sum is
 * one. Weights that are missing or differ in number from the elements count as one each. Most
 * tests tally many draws from one seeded source.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/selection.h"

namespace {

/// How often each element is chosen over draws from a seeded source.
std::map<std::string, int> tally(const std::vector<std::string>& indices, const std::vector<int>* rates, int draws) {
    engine::Random rng(2024);
    std::map<std::string, int> counts;
    // An entry appears only once its element is chosen, so an element that was not drawn is absent
    // from the map and at() would throw for it.
    for (int i = 0; i < draws; ++i) ++counts[GetSelectedIndex(&indices, rates, rng)];
    return counts;
}

TEST(GetSelectedIndex, MissingOrEmptyElementsGiveTheDefault) {
    const std::vector<int> rates{1};
    const std::vector<int> none;
    EXPECT_EQ(GetSelectedIndex<int>(nullptr, &rates), 0);
    EXPECT_EQ(GetSelectedIndex<int>(&none, &rates), 0);
    const std::vector<std::string> noNames;
    EXPECT_EQ(GetSelectedIndex<std::string>(&noNames, nullptr), "");
}

TEST(GetSelectedIndex, OneElementIsReturnedWhateverTheWeights) {
    const std::vector<int> one{42};
    const std::vector<int> zero{0};
    // The weight sum is zero here, yet the result is 42, not the default 0: a single element is
    // returned regardless of the sum.
    EXPECT_EQ(GetSelectedIndex(&one, &zero), 42);
    EXPECT_EQ(GetSelectedIndex<int>(&one, nullptr), 42);
}

TEST(GetSelectedIndex, WeightsOf99And1AlwaysChooseTheFirst) {
    // The sum is 100, so 99 values can be drawn and all of them belong to "a".
    const std::vector<int> rates{99, 1};
    const auto counts = tally({"a", "b"}, &rates, 5000);
    EXPECT_EQ(counts.at("a"), 5000);
}

TEST(GetSelectedIndex, WeightsOf3And1NeverChooseTheSecond) {
    const std::vector<int> rates{3, 1};
    EXPECT_EQ(tally({"a", "b"}, &rates, 5000).at("a"), 5000);
}

TEST(GetSelectedIndex, WithoutMatchingWeightsTheLastIsNeverChosen) {
    const std::vector<int> shortRates{5};
    EXPECT_EQ(tally({"a", "b"}, &shortRates, 2000).at("a"), 2000);
    EXPECT_EQ(tally({"a", "b"}, nullptr, 2000).at("a"), 2000);
    // Four weights for three elements are set aside. Three units leave two drawable values, one
    // for "a" and one for "b", hence about 4500 each.
    const std::vector<int> longRates{1, 1, 1, 1};
    const auto counts = tally({"a", "b", "c"}, &longRates, 9000);
    EXPECT_EQ(counts.count("c"), 0u);
    EXPECT_NEAR(counts.at("a"), 4500, 300);
    EXPECT_NEAR(counts.at("b"), 4500, 300);
}

TEST(GetSelectedIndex, DistributionsOverManyDraws) {
    struct Case {
        std::vector<int> rates;
        std::vector<double> shares;  // expected share of each element
    };
    // For {70, 30} there are 99 values: 70 for the first element and 29 for the second. In {5, 3,
    // 0} the final zero owns nothing, so the lost unit comes from the 3 and leaves 2 of 7.
    const Case cases[] = {
        {{1, 1, 2}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{70, 30}, {70.0 / 99, 29.0 / 99}},
        {{2, 0, 3}, {2.0 / 4, 0, 2.0 / 4}},
        {{5, 3, 0}, {5.0 / 7, 2.0 / 7, 0}},
    };
    const std::vector<std::string> names{"a", "b", "c"};
    const int draws = 30000;
    for (const Case& c : cases) {
        // The names are cut to the number of weights, because a mismatch would switch the weights
        // off.
        const std::vector<std::string> indices(names.begin(), names.begin() + c.rates.size());
        auto counts = tally(indices, &c.rates, draws);
        for (size_t i = 0; i < indices.size(); ++i) {
            const double share = double(counts[indices[i]]) / draws;
            // A zero share is checked exactly, since the tolerance of 0.015 would let rare wrong
            // picks through.
            if (c.shares[i] == 0)
                EXPECT_EQ(counts[indices[i]], 0) << indices[i];
            else
                EXPECT_NEAR(share, c.shares[i], 0.015) << indices[i] << " of " << c.rates.size();
        }
    }
}

TEST(GetSelectedIndex, AWeightSumBelowOneGivesTheDefault) {
    const std::vector<int> indices{4, 5};
    const std::vector<int> zeros{0, 0};
    const std::vector<int> negative{-3, 2};
    // The default 0 is not among the elements 4 and 5, so it cannot be mistaken for a pick. The
    // negative case sums to -1.
    EXPECT_EQ(GetSelectedIndex(&indices, &zeros), 0);
    EXPECT_EQ(GetSelectedIndex(&indices, &negative), 0);
}

TEST(GetSelectedIndex, AWeightSumOfOneChoosesItsOwner) {
    const std::vector<int> indices{4, 5, 6};
    const std::vector<int> rates{0, 1, 0};
    engine::Random rng(3);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GetSelectedIndex(&indices, &rates, rng), 5);
}

}  // namespace
