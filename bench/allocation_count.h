#pragma once
// Counts the program's heap allocations (every form of operator new), for benchmarks that report
// allocations per frame. Defined once for the benchmark program in allocation_count.cpp.
#include <cstdint>

namespace bench {
/// Allocations made by operator new since the program started.
uint64_t allocationCount();
}  // namespace bench
