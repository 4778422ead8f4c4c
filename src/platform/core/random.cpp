/*
 * Expands a 64-bit seed into four words of state and steps them once per nextU32. Each range call
 * takes at most one draw, so the order of calls decides what later ones return. shared() and
 * look() are separate sources held in the context.
 */
#include "platform/core/random.h"

#include "platform/core/context.h"

namespace engine {
namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = splitmix64(x), b = splitmix64(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
}

uint32_t Random::nextU32() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widening first keeps b - a from overflowing int. For range(3, 7) the span is 4, and a draw
    // of 0x80000000 gives 2, so 5 is returned.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Lemire's multiply-shift; the tiny bias for huge spans does not matter for a game.
    return int(int64_t(a) + int64_t((uint64_t(nextU32()) * span) >> 32));
}

float Random::range(float a, float b) {
    // 24 bits over [0, 1] inclusive of both ends.
    const float unit = float(nextU32() >> 8) / float((1u << 24) - 1);
    return a + (b - a) * unit;
}

namespace {
// Two wrapper types, because the context is asked for each source by type.
struct SharedRandom {
    Random source{1};
};
struct LookRandom {
    Random source{2};
};
}  // namespace

Random& Random::shared() { return context().get<SharedRandom>().source; }

Random& Random::look() { return context().get<LookRandom>().source; }

}  // namespace engine
