#pragma once
// Counts every operator new of the program (replaced in AllocationCounter.cpp, a unit of its
// own so that the replacement is never inlined into a caller).

#include <cstddef>

size_t allocation_count();
