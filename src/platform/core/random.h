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

    /// The one source that the game's own draws use; seeded by the host (--seed).
    static Random& shared();

private:
    uint32_t s_[4];
};

}  // namespace engine
