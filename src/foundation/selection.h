#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/random.h"

/// Weighted choice of one element of Indices by the integer weights Rates (either may be
/// missing: nullptr). The draw r runs from 1 to the weight sum with the sum excluded, so the
/// last entry with a positive weight is chosen with one unit less than its weight: (70, 30)
/// picks 70 : 29, (3, 1) never the second, (1, 1, 2) each one time in three.
/// - no elements: T{}; one element: that element (nothing drawn);
/// - Rates missing or of another length: a uniform one of the first n − 1 elements;
/// - weight sum below 1: T{}.
/// Draws from rng (the game's shared source unless given).
template <class T>
T GetSelectedIndex(const std::vector<T>* Indices, const std::vector<int>* Rates,
                   engine::Random& rng = engine::Random::shared()) {
    if (!Indices || Indices->empty()) return T{};
    const int count = static_cast<int>(Indices->size());
    if (count == 1) return (*Indices)[0];
    if (!Rates || Rates->size() != Indices->size()) return (*Indices)[rng.range(0, count - 1)];

    int64_t sum = 0;
    for (int weight : *Rates) sum += weight;
    if (sum < 1) return T{};
    const int64_t r = rng.range(1, static_cast<int>(std::min<int64_t>(sum, INT_MAX)));

    int64_t before = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t upTo = before + (*Rates)[i];
        if (r >= before + 1 && r <= upTo) return (*Indices)[i];
        before = upTo;
    }
    return T{};
}
