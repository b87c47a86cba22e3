#include "common/AllocationGuard.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
 #define QUORVEL_GUARD_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define QUORVEL_GUARD_MALLOC 0
 #endif
#endif

#ifndef QUORVEL_GUARD_MALLOC
 #if defined(__GLIBC__)
  #define QUORVEL_GUARD_MALLOC 1
 #else
  #define QUORVEL_GUARD_MALLOC 0
 #endif
#endif

namespace
{
// Plain thread-locals with constant initialisers: reaching them never allocates.
thread_local int armedDepth = 0;
thread_local std::int64_t allocationCount = 0;
thread_local std::int64_t deallocationCount = 0;

inline void noteAllocation() noexcept
{
    if (armedDepth > 0)
        ++allocationCount;
}

inline void noteDeallocation (const void* p) noexcept
{
    if (p != nullptr && armedDepth > 0)
        ++deallocationCount;
}
} // namespace

#if QUORVEL_GUARD_MALLOC
// glibc's own entry points: the replacements below forward to them, so there
// is still one allocator and memory may cross between the two sets freely.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    noteAllocation();
    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return 12; // ENOMEM

    *result = p;
    return 0;
}

void free (void* p)
{
    noteDeallocation (p);
    __libc_free (p);
}
}

namespace
{
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}
void rawFree (void* p) noexcept { __libc_free (p); }
} // namespace
#else
namespace
{
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    void* p = nullptr;
    if (alignment < sizeof (void*))
        alignment = sizeof (void*);
    return posix_memalign (&p, alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}
void rawFree (void* p) noexcept { std::free (p); }
} // namespace
#endif

namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    for (;;)
    {
        if (void* p = rawAllocate (size))
            return p;

        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();

    for (;;)
    {
        if (void* p = rawAllocateAligned (size, static_cast<std::size_t> (alignment)))
            return p;

        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void release (void* p) noexcept
{
    noteDeallocation (p);
    rawFree (p);
}
} // namespace

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

//==============================================================================
namespace TKA::test
{

ScopedAllocationGuard::ScopedAllocationGuard() noexcept
    : atStart { allocationCount, deallocationCount }
{
    ++armedDepth;
}

ScopedAllocationGuard::~ScopedAllocationGuard() noexcept
{
    --armedDepth;
}

AllocationCounts ScopedAllocationGuard::counts() const noexcept
{
    return { allocationCount - atStart.allocations, deallocationCount - atStart.deallocations };
}

bool countsMalloc() noexcept
{
    return QUORVEL_GUARD_MALLOC != 0;
}

} // namespace TKA::test
