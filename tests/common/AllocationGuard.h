#pragma once

#include <cstdint>

namespace TKA::test
{

// Counts heap traffic on the calling thread while armed. The test binary
// replaces every form of the global operator new and delete, and (outside
// sanitizer builds) malloc and friends, so an allocation anywhere below the
// armed call is seen: ours, the framework's or the standard library's.
// Other threads are never counted.
struct AllocationCounts
{
    std::int64_t allocations = 0;
    std::int64_t deallocations = 0;

    std::int64_t total() const noexcept { return allocations + deallocations; }
};

class ScopedAllocationGuard
{
public:
    ScopedAllocationGuard() noexcept;
    ~ScopedAllocationGuard() noexcept;

    // What the armed section has done so far.
    AllocationCounts counts() const noexcept;

    ScopedAllocationGuard (const ScopedAllocationGuard&) = delete;
    ScopedAllocationGuard& operator= (const ScopedAllocationGuard&) = delete;

private:
    AllocationCounts atStart;
};

// True when malloc, calloc, realloc and free are counted too, not only
// operator new and delete.
bool countsMalloc() noexcept;

// Runs fn with the guard armed and returns what it did.
template <typename Fn>
AllocationCounts countAllocations (Fn&& fn)
{
    ScopedAllocationGuard guard;
    fn();
    return guard.counts();
}

} // namespace TKA::test
