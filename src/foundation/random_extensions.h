#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/random.h"

/// The game's own shuffle. It is not uniform: element 0 is drawn from the first n − 1 elements
/// only, so for two or more elements the last one never comes first, and a pair keeps its order.
class RandomExtensions {
public:
    /// Shuffles in place with rng: swap element 0 with one at a random index from 0 to n − 1
    /// (upper bound excluded), then each position p = 1 … n − 1 with one from p to n. An empty
    /// sequence is left alone.
    template <class T>
    static void Shuffle2(engine::Random& rng, std::span<T> sequence) {
        shuffle(rng, sequence);
    }
    template <class T>
    static void Shuffle2(engine::Random& rng, std::vector<T>& list) {
        shuffle(rng, list);
    }
    template <class T, size_t N>
    static void Shuffle2(engine::Random& rng, std::array<T, N>& array) {
        shuffle(rng, array);
    }
    template <class T, size_t N>
    static void Shuffle2(engine::Random& rng, T (&array)[N]) {
        shuffle(rng, array);
    }

private:
    template <class Sequence>
    static void shuffle(engine::Random& rng, Sequence& sequence) {
        const int n = static_cast<int>(std::size(sequence));
        if (n == 0) return;
        using std::swap;
        swap(sequence[0], sequence[rng.Next(0, n - 1)]);
        for (int p = 1; p < n; ++p) swap(sequence[p], sequence[rng.Next(p, n)]);
    }
};
