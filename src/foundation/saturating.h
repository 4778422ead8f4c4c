#pragma once
// Counting that stops at the limits: a balance or a counter at the top of int stays there rather
// than wrap round to a large negative number.
#include <climits>

/// a + b, held within the range of int.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

/// Adds one to counter, staying at INT_MAX once there.
constexpr void SaturatingIncrement(int& counter) { counter = SaturatingAdd(counter, 1); }
