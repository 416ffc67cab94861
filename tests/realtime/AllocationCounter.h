#pragma once

#include <cstddef>

// Counts the heap calls (operator new and delete, malloc and its family) the
// calling thread makes between arm() and disarm(). This program replaces the
// global allocation functions with counting ones that hand on to the C
// library's allocator; other threads and unarmed stretches are not counted.
namespace AllocationCounter
{
    struct Counts
    {
        size_t allocations = 0, deallocations = 0;
    };

    void arm() noexcept;
    Counts disarm() noexcept;

    // Writes the call stack of the first counted call since the last arm()
    // to standard error (nothing when there was none); the processor's
    // functions show as offsets, which `addr2line -f -C -e PROGRAM` names.
    void printFirstCallStack() noexcept;
}
