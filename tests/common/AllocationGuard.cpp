// The event record: what the armed guards of a thread have counted, and the
// call stacks of the first few counted calls.

#include "common/AllocationGuard.h"
#include "common/GuardRecord.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using TKA::test::GuardEvent;
using TKA::test::maxRecordedEvents;

constexpr int maxFrames = 24;

struct RecordedEvent
{
    GuardEvent::Kind kind;
    const char* function;
    const void* caller;
    int numFrames;
    void* frames[maxFrames];
};

// Plain thread-locals with constant initialisers: reaching them never
// allocates or locks.
thread_local int armedDepth = 0;
thread_local bool recording = false;
thread_local std::int64_t allocationCount = 0;
thread_local std::int64_t deallocationCount = 0;
thread_local std::int64_t lockCount = 0;
thread_local std::int64_t eventCount = 0;
thread_local std::int64_t recordBase = 0; // eventCount when the outermost guard was armed
thread_local RecordedEvent recorded[maxRecordedEvents];

// The first call of backtrace() loads the unwinder, allocating and locking:
// done once here, before any guard is armed.
struct WarmUnwinder
{
    WarmUnwinder() noexcept
    {
        void* frames[4];
        backtrace (frames, 4);
    }
} warmUnwinder;

inline bool counting() noexcept { return armedDepth > 0 && ! recording; }

void record (GuardEvent::Kind kind, const char* function, const void* caller) noexcept
{
    const auto slot = eventCount++ - recordBase;

    if (slot >= maxRecordedEvents)
        return;

    // Whatever the unwinder does itself is not the caller's.
    recording = true;
    auto& e = recorded[slot];
    e.kind = kind;
    e.function = function;
    e.caller = caller;
    e.numFrames = backtrace (e.frames, maxFrames);
    recording = false;
}
} // namespace

namespace TKA::test::guard
{

void noteAllocation (const char* function, const void* caller) noexcept
{
    if (counting())
    {
        ++allocationCount;
        record (GuardEvent::Kind::allocation, function, caller);
    }
}

void noteDeallocation (const void* p, const char* function, const void* caller) noexcept
{
    if (p != nullptr && counting())
    {
        ++deallocationCount;
        record (GuardEvent::Kind::deallocation, function, caller);
    }
}

void noteLock (const char* function, const void* caller) noexcept
{
    if (counting())
    {
        ++lockCount;
        record (GuardEvent::Kind::lock, function, caller);
    }
}
} // namespace TKA::test::guard

//==============================================================================
namespace TKA::test
{

ScopedAllocationGuard::ScopedAllocationGuard() noexcept
    : atStart { allocationCount, deallocationCount, lockCount },
      firstEvent (eventCount)
{
    if (armedDepth++ == 0)
        recordBase = eventCount;
}

ScopedAllocationGuard::~ScopedAllocationGuard() noexcept
{
    disarm();
}

void ScopedAllocationGuard::disarm() noexcept
{
    if (! armed)
        return;

    atEnd = { allocationCount, deallocationCount, lockCount };
    endEvent = eventCount;
    armed = false;
    --armedDepth;
}

AllocationCounts ScopedAllocationGuard::counts() const noexcept
{
    const auto end = armed ? AllocationCounts { allocationCount, deallocationCount, lockCount } : atEnd;
    return { end.allocations - atStart.allocations, end.deallocations - atStart.deallocations,
             end.locks - atStart.locks };
}

std::vector<GuardEvent> ScopedAllocationGuard::events() const
{
    std::vector<GuardEvent> result;
    const auto end = std::min<std::int64_t> (armed ? eventCount : endEvent, recordBase + maxRecordedEvents);

    for (auto i = firstEvent; i < end; ++i)
    {
        const auto& e = recorded[i - recordBase];
        GuardEvent event { e.kind, e.function, {} };

        // From the replaced function's caller outwards.
        int first = 0;
        while (first < e.numFrames && e.frames[first] != e.caller)
            ++first;
        if (first == e.numFrames)
            first = 0;

        event.frames.assign (e.frames + first, e.frames + e.numFrames);
        result.push_back (std::move (event));
    }

    return result;
}

std::int64_t ScopedAllocationGuard::droppedEvents() const noexcept
{
    const auto end = armed ? eventCount : endEvent;
    const auto kept = std::max<std::int64_t> (0, std::min<std::int64_t> (end, recordBase + maxRecordedEvents) - firstEvent);
    return end - firstEvent - kept;
}

const char* kindName (GuardEvent::Kind kind) noexcept
{
    switch (kind)
    {
        case GuardEvent::Kind::allocation: return "allocation";
        case GuardEvent::Kind::deallocation: return "deallocation";
        case GuardEvent::Kind::lock: return "lock";
    }
    return "?";
}

} // namespace TKA::test
