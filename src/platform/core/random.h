#pragma once
#include <cstdint>

namespace engine {

/// A seedable pseudo-random source (xoshiro128** seeded through splitmix64), identical on every
/// platform so that a seeded headless run repeats exactly.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    /// Uniform integer a <= r < b; returns a when b <= a.
    int range(int a, int b);
    /// Uniform real number in [a, b], both ends included.
    float range(float a, float b);
    /// The same integer rule under the name the game's shuffles use.
    int Next(int a, int b) { return range(a, b); }

    uint32_t nextU32();

    /// The source of the game's rules (the maker, the turns, marbles, coins, rewards, boss
    /// rhythms); seeded by the host (--seed).
    static Random& shared();
    /// The source of what only changes the look (scenery, skins, a failing knife's tumble), kept
    /// apart so that no look can move a rule's draw; seeded by the host beside shared().
    static Random& look();

private:
    uint32_t s_[4];
};

}  // namespace engine
