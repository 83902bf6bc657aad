#pragma once
// Counts every operator new of a benchmark program built with bac_bench(... COUNT_ALLOCATIONS).
// The replacement lives in AllocationCounter.cpp, compiled outside the unity batches: inlined
// next to its callers, g++ takes the matching free for a mismatched deallocation.

#include <cstddef>

size_t allocation_count();
