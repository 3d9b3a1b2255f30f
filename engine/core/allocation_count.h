#pragma once

#include <cstdint>

namespace engine {

// Heap allocations (operator new, any form) made by the calling thread so far. Counting is built
// in: the program's operator new counts into a per-thread counter, which costs one increment.
// Used by `sim --profile` and the benchmarks to show what a frame allocates.
std::uint64_t ThreadAllocationCount();

}  // namespace engine
