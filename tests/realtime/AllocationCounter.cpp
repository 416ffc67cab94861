// Replacements of the global allocation functions for this test program
// only. They count while the calling thread is armed and otherwise only hand
// on to glibc's allocator (its __libc_* entry points), so every block of
// memory, counted or not, comes from and goes back to the same allocator.
// Not for sanitizer builds, which bring allocators of their own: the
// program is left out of them.

#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

// Declarations of glibc's own entry points. The replacements below must call these rather than
// malloc or free, because those names now resolve to the counting versions and would recurse.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    // Plain thread-locals of the executable: reading them never allocates.
    thread_local bool armed = false;
    thread_local size_t allocations = 0, deallocations = 0;

    // Deepest call stack recorded for the first counted call; deeper frames are cut off.
    constexpr int maxFrames = 48;
    thread_local void* firstStack[maxFrames];
    thread_local int firstStackDepth = 0;

    void counted (size_t& count) noexcept
    {
        if (! armed)
            return;

        // Both counts are zero only on the first counted call since arm() reset them, so only that
        // call's stack is kept. Later calls just increment their count.
        if (allocations + deallocations == 0)
        {
            armed = false; // the stack walk must not count itself
            firstStackDepth = backtrace (firstStack, maxFrames);
            armed = true;
        }
        ++count;
    }

    void* allocate (size_t size) noexcept
    {
        counted (allocations);
        // A zero-byte request is raised to one byte, so a null result can only mean failure.
        // newOrThrow relies on this to decide whether to throw.
        return __libc_malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (size_t alignment, size_t size) noexcept
    {
        counted (allocations);
        return __libc_memalign (alignment, size == 0 ? 1 : size);
    }

    void release (void* p) noexcept
    {
        // A null pointer is still handed to __libc_free but is not counted, so deleting nullptr
        // leaves both counts unchanged.
        if (p != nullptr)
            counted (deallocations);
        __libc_free (p);
    }

    void* newOrThrow (size_t size)
    {
        if (auto* p = allocate (size))
            return p;
        // Throwing forms of operator new must report failure by exception, never by returning
        // null.
        throw std::bad_alloc();
    }

    void* newAlignedOrThrow (size_t size, std::align_val_t alignment)
    {
        if (auto* p = allocateAligned ((size_t) alignment, size))
            return p;
        throw std::bad_alloc();
    }

    // The stack walker loads its unwinder on first use, which allocates: do
    // that once at start-up, unarmed.
    const int warmUp = []
    {
        void* frames[2];
        return backtrace (frames, 2);
    }();
}

void AllocationCounter::arm() noexcept
{
    // Resetting both counts here is what lets counted() treat the next call as the first and
    // record its stack.
    allocations = deallocations = 0;
    firstStackDepth = 0;
    armed = true;
}

AllocationCounter::Counts AllocationCounter::disarm() noexcept
{
    // The counts stay in place after disarming, so a second disarm() returns the same figures
    // until the next arm().
    armed = false;
    return { allocations, deallocations };
}

void AllocationCounter::printFirstCallStack() noexcept
{
    // A depth of zero means no counted call happened since arm(), so nothing is printed.
    if (firstStackDepth > 0)
        backtrace_symbols_fd (firstStack, firstStackDepth, STDERR_FILENO);
}

//==============================================================================
extern "C"
{
    void* malloc (size_t size) { return allocate (size); }
    void free (void* p) { release (p); }

    void* calloc (size_t count, size_t size)
    {
        // calloc takes no shortcut through allocate(), so a zero count or size goes to glibc
        // unchanged.
        counted (allocations);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        // Every realloc counts once as an allocation, whether p is null, size is zero, or the
        // block moves. It is never counted as a deallocation.
        counted (allocations);
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size) { return allocateAligned (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { return allocateAligned (alignment, size); }
    // valloc is memalign with the page size as its alignment.
    void* valloc (size_t size) { return allocateAligned ((size_t) sysconf (_SC_PAGESIZE), size); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        // The alignment is checked before anything is counted. For example, 24 is rejected as not
        // a power of two, and 4 is rejected on a 64-bit build as smaller than a pointer. Both
        // return EINVAL without touching the counts.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        auto* p = allocateAligned (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }
}

// Plain and array forms behave the same; the nothrow forms return null instead of throwing.
void* operator new (size_t size) { return newOrThrow (size); }
void* operator new[] (size_t size) { return newOrThrow (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (size_t size, std::align_val_t alignment) { return newAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return newAlignedOrThrow (size, alignment); }
void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned ((size_t) alignment, size); }
void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned ((size_t) alignment, size); }

// Every delete form ignores its size and alignment and goes to release(). One free path serves
// blocks from __libc_malloc and __libc_memalign alike.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, size_t) noexcept { release (p); }
void operator delete[] (void* p, size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
