#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TKA::test
{

// Counts heap traffic and lock calls on the calling thread while armed. The
// test binary replaces every form of the global operator new and delete, and
// (outside sanitizer builds) malloc and friends and the pthread and semaphore
// lock calls, so an allocation or a lock anywhere below the armed call is
// seen: ours, the framework's or the standard library's. Other threads are
// never counted. Every counted call also records its call stack (the first
// few dozen of an armed section), so a test can tell whose it was.
struct AllocationCounts
{
    std::int64_t allocations = 0;
    std::int64_t deallocations = 0;
    std::int64_t locks = 0;

    std::int64_t total() const noexcept { return allocations + deallocations; }
};

// One counted call, with the return addresses above it (innermost first).
struct GuardEvent
{
    enum class Kind
    {
        allocation,
        deallocation,
        lock
    };

    Kind kind;
    const char* function; // "malloc", "operator new", "pthread_mutex_lock", ...
    std::vector<void*> frames;
};

const char* kindName (GuardEvent::Kind kind) noexcept;

// The real path of the shared object or executable that made the call: the
// innermost frame outside this guard and the C, C++ and unwinder runtimes,
// so that a std::vector grown by the plug-in is the plug-in's, and a
// callback into the host that allocates is the host's. Empty if unknown.
std::string callerModule (const GuardEvent& event);

// The function that made the call, demangled: the innermost frame outside
// the runtimes, the standard library's templates and the framework's lock
// primitives (a juce::ScopedLock in our code is our lock; a framework call
// that locks inside is the framework's). Read from the module's own symbol
// table, so hidden functions are named too. Empty if unknown.
std::string callerFunction (const GuardEvent& event);

// True for functions of this product's own code.
bool isOurCode (const std::string& function);

// The real path of the module holding this address (empty if none).
std::string moduleOf (const void* address);

// The event, its caller module and its frames, one line.
std::string describe (const GuardEvent& event);

class ScopedAllocationGuard
{
public:
    ScopedAllocationGuard() noexcept;
    ~ScopedAllocationGuard() noexcept;

    // Stops counting; what was counted stays readable. Idempotent.
    void disarm() noexcept;

    // What the armed section has done so far (or until it was disarmed).
    AllocationCounts counts() const noexcept;

    // The recorded calls of the section, in order. Allocates: call it only
    // after disarm(). Holds at most maxRecordedEvents; see droppedEvents().
    std::vector<GuardEvent> events() const;

    // Counted calls beyond what could be recorded.
    std::int64_t droppedEvents() const noexcept;

    ScopedAllocationGuard (const ScopedAllocationGuard&) = delete;
    ScopedAllocationGuard& operator= (const ScopedAllocationGuard&) = delete;

private:
    AllocationCounts atStart, atEnd;
    std::int64_t firstEvent = 0, endEvent = 0;
    bool armed = true;
};

constexpr int maxRecordedEvents = 32;

// True when malloc, calloc, realloc and free are counted too, not only
// operator new and delete.
bool countsMalloc() noexcept;

// True when lock calls are counted (not in sanitizer builds: the sanitizers
// intercept the same functions themselves).
bool countsLocks() noexcept;

// True when a shared object loaded into the process (a plug-in) has its lock
// calls counted too: the executable exports every counted lock function.
bool locksCountedInLoadedModules();

// Runs fn with the guard armed and returns what it did.
template <typename Fn>
AllocationCounts countAllocations (Fn&& fn)
{
    ScopedAllocationGuard guard;
    fn();
    return guard.counts();
}

// What an armed call did, with each counted call attributed to its module.
struct GuardReport
{
    AllocationCounts counts;
    std::vector<GuardEvent> events;
    std::int64_t dropped = 0;

    // The counts of the calls made by modules for which isOurs is true; the
    // calls that could not be recorded count as ours (as allocations).
    template <typename IsOurs>
    AllocationCounts countsOf (IsOurs&& isOurs) const
    {
        return countsWhere ([&] (const GuardEvent& e) { return isOurs (callerModule (e)); });
    }

    // The same for the recorded calls for which isOurs (event) is true.
    template <typename IsOurs>
    AllocationCounts countsWhere (IsOurs&& isOurs) const
    {
        AllocationCounts result;
        for (const auto& e : events)
            if (isOurs (e))
                ++(e.kind == GuardEvent::Kind::allocation     ? result.allocations
                   : e.kind == GuardEvent::Kind::deallocation ? result.deallocations
                                                              : result.locks);
        result.allocations += dropped;
        return result;
    }

    // The counted calls made by our own code (see callerFunction).
    AllocationCounts countsOfOurCode() const
    {
        return countsWhere ([] (const GuardEvent& e) { return isOurCode (callerFunction (e)); });
    }

    std::string describeAll() const;
};

template <typename Fn>
GuardReport guardedCall (Fn&& fn)
{
    ScopedAllocationGuard guard;
    fn();
    guard.disarm();
    return { guard.counts(), guard.events(), guard.droppedEvents() };
}

} // namespace TKA::test
