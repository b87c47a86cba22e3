// The replaced allocation and lock functions: each one reports to the event
// record and forwards to the C library's.

#include "common/AllocationGuard.h"
#include "common/GuardRecord.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
 // A sanitizer runtime intercepts malloc, free and many lock calls itself, so such a build leaves
 // those to it. The C++ operators further down are still replaced and still report.
 #define QUORVEL_GUARD_MALLOC 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  // The same choice for compilers that announce their sanitizers through __has_feature instead of
  // predefined macros.
  #define QUORVEL_GUARD_MALLOC 0
 #endif
#endif

#ifndef QUORVEL_GUARD_MALLOC
 #if defined(__GLIBC__)
  // The __libc_ entry points that the replacements forward to are glibc's, so the C allocation
  // functions can be replaced only there.
  #define QUORVEL_GUARD_MALLOC 1
 #else
  #define QUORVEL_GUARD_MALLOC 0
 #endif
#endif

#if QUORVEL_GUARD_MALLOC
 // Locks follow the malloc switch: a build replaces both families or neither.
 #define QUORVEL_GUARD_LOCKS 1
#else
 #define QUORVEL_GUARD_LOCKS 0
#endif

// This has to stay a macro. Level 0 is the return address of the function it is expanded in, so
// each replacement must expand it in its own body and hand the result on; inside a shared helper
// it could name a place in this file instead of the code that made the call.
#define QUORVEL_CALLER __builtin_return_address (0)
using TKA::test::guard::noteAllocation;
using TKA::test::guard::noteDeallocation;
using TKA::test::guard::noteLock;

#if QUORVEL_GUARD_MALLOC
// glibc's own entry points: the replacements below forward to them, so there
// is still one allocator and memory may cross between the two sets freely.
extern "C"
{
// Declared by hand because the public glibc headers do not offer these names.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

// The report comes before the forwarding, so the attempt is on record even when the C library then
// returns null.
void* malloc (std::size_t size)
{
    noteAllocation ("malloc", QUORVEL_CALLER);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation ("calloc", QUORVEL_CALLER);
    return __libc_calloc (count, size);
}

// One call is one allocation event, whatever the arguments. A block that moves or is given up
// inside the C library is not reported as a deallocation as well.
void* realloc (void* p, std::size_t size)
{
    noteAllocation ("realloc", QUORVEL_CALLER);
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation ("memalign", QUORVEL_CALLER);
    return __libc_memalign (alignment, size);
}

// Shares the memalign entry point, so nothing here checks that the size is a multiple of the
// alignment.
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation ("aligned_alloc", QUORVEL_CALLER);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // A power of two has a single bit set, so it shares no bit with the number below it: 16 & 15
    // is 0, while 24 & 23 is 16 and is refused. With 8-byte pointers an alignment of 4 fails the
    // first test. A refused call allocates nothing and is not reported.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    noteAllocation ("posix_memalign", QUORVEL_CALLER);
    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return 12; // ENOMEM

    *result = p;
    // Errors come back as the return value, and the caller's pointer is written on this path
    // alone, so it keeps its old value after a failure.
    return 0;
}

// The pointer goes into the report too, null included, and the report is made while the block is
// still allocated.
void free (void* p)
{
    noteDeallocation (p, "free", QUORVEL_CALLER);
    __libc_free (p);
}
}

namespace
{
// Going straight to the C library keeps one new expression at one event; through the malloc above
// it would be reported twice. A size of 0 becomes 1 because operator new must return a non-null
// pointer for it, which leaves null to mean failure alone.
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    return __libc_memalign (alignment, size == 0 ? 1 : size);
}
// Bypasses the replaced free, since release() has already made the report.
void rawFree (void* p) noexcept { __libc_free (p); }
} // namespace
#else
namespace
{
// Without the replacements std::malloc reports nothing, so the operators can call it directly and
// still count once.
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    void* p = nullptr;
    // posix_memalign refuses alignments below the size of a pointer, though operator new may be
    // asked for them. With 8-byte pointers a request for 4 is raised to 8, which satisfies it as
    // well.
    if (alignment < sizeof (void*))
        alignment = sizeof (void*);
    // Turns the error code into the null result that the retry loop in allocateAlignedOrThrow
    // expects.
    return posix_memalign (&p, alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}
void rawFree (void* p) noexcept { std::free (p); }
} // namespace
#endif

//==============================================================================
#if QUORVEL_GUARD_LOCKS
// The lock calls, counted and forwarded to the C library's. Each real entry
// point is looked up once before main (the lookup itself may allocate and
// lock); a call that comes earlier still, from another static initialiser,
// looks it up on the spot, before any guard can be armed.
namespace
{
// The name of a C library function with its address, filled in on first use. Fn is the full
// pointer type, so the looked-up address is called with the right signature.
template <typename Fn>
struct RealFunction
{
    const char* name;
    std::atomic<Fn> fn { nullptr };

    // Threads that find the pointer empty at the same moment each do the lookup and store the same
    // address, so no lock is needed. Taking one here would lead back into the replaced functions.
    Fn get() noexcept
    {
        auto f = fn.load (std::memory_order_acquire);

        if (f == nullptr)
        {
            // RTLD_NEXT searches the objects after this one. A default search could find the
            // replacement in this file, which would then call itself without end.
            f = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
            fn.store (f, std::memory_order_release);
        }

        return f;
    }
};

// These objects are constant-initialised: the name and the null pointer are in place before any
// constructor runs, so a lock taken by an early initialiser already finds them usable.
RealFunction<int (*) (pthread_mutex_t*)> realMutexLock { "pthread_mutex_lock" };
RealFunction<int (*) (pthread_mutex_t*)> realMutexTryLock { "pthread_mutex_trylock" };
RealFunction<int (*) (pthread_mutex_t*, const timespec*)> realMutexTimedLock { "pthread_mutex_timedlock" };
RealFunction<int (*) (pthread_rwlock_t*)> realRdLock { "pthread_rwlock_rdlock" };
RealFunction<int (*) (pthread_rwlock_t*)> realWrLock { "pthread_rwlock_wrlock" };
RealFunction<int (*) (pthread_rwlock_t*)> realTryRdLock { "pthread_rwlock_tryrdlock" };
RealFunction<int (*) (pthread_rwlock_t*)> realTryWrLock { "pthread_rwlock_trywrlock" };
RealFunction<int (*) (pthread_rwlock_t*, const timespec*)> realTimedRdLock { "pthread_rwlock_timedrdlock" };
RealFunction<int (*) (pthread_rwlock_t*, const timespec*)> realTimedWrLock { "pthread_rwlock_timedwrlock" };
RealFunction<int (*) (sem_t*)> realSemWait { "sem_wait" };
RealFunction<int (*) (sem_t*)> realSemTryWait { "sem_trywait" };
RealFunction<int (*) (sem_t*, const timespec*)> realSemTimedWait { "sem_timedwait" };

// Priority 101 is the first one not reserved for the implementation, so this runs ahead of this
// program's constructors of default priority. A newly replaced lock function needs its line here
// too, or its lookup happens inside the first call.
__attribute__ ((constructor (101))) void resolveLockFunctions()
{
    realMutexLock.get();
    realMutexTryLock.get();
    realMutexTimedLock.get();
    realRdLock.get();
    realWrLock.get();
    realTryRdLock.get();
    realTryWrLock.get();
    realTimedRdLock.get();
    realTimedWrLock.get();
    realSemWait.get();
    realSemTryWait.get();
    realSemTimedWait.get();
}
} // namespace

extern "C"
{
// Reported before forwarding, so a call that goes on to block is already on record. The result of
// the real function is passed back unchanged, here and in the other lock functions.
int pthread_mutex_lock (pthread_mutex_t* m) noexcept
{
    noteLock ("pthread_mutex_lock", QUORVEL_CALLER);
    return realMutexLock.get() (m);
}

// An attempt counts whether or not it gets the mutex.
int pthread_mutex_trylock (pthread_mutex_t* m) noexcept
{
    noteLock ("pthread_mutex_trylock", QUORVEL_CALLER);
    return realMutexTryLock.get() (m);
}

int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t) noexcept
{
    noteLock ("pthread_mutex_timedlock", QUORVEL_CALLER);
    return realMutexTimedLock.get() (m, t);
}

// Shared locks are reported just like exclusive ones; only the name tells them apart.
int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept
{
    noteLock ("pthread_rwlock_rdlock", QUORVEL_CALLER);
    return realRdLock.get() (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept
{
    noteLock ("pthread_rwlock_wrlock", QUORVEL_CALLER);
    return realWrLock.get() (l);
}

int pthread_rwlock_tryrdlock (pthread_rwlock_t* l) noexcept
{
    noteLock ("pthread_rwlock_tryrdlock", QUORVEL_CALLER);
    return realTryRdLock.get() (l);
}

int pthread_rwlock_trywrlock (pthread_rwlock_t* l) noexcept
{
    noteLock ("pthread_rwlock_trywrlock", QUORVEL_CALLER);
    return realTryWrLock.get() (l);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const timespec* t) noexcept
{
    noteLock ("pthread_rwlock_timedrdlock", QUORVEL_CALLER);
    return realTimedRdLock.get() (l, t);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const timespec* t) noexcept
{
    noteLock ("pthread_rwlock_timedwrlock", QUORVEL_CALLER);
    return realTimedWrLock.get() (l, t);
}

// Not noexcept, unlike the mutex functions: waiting on a semaphore is a cancellation point, and
// glibc cancels a thread by unwinding its stack, which must be able to pass through this frame.
// The same holds for sem_timedwait.
int sem_wait (sem_t* s)
{
    noteLock ("sem_wait", QUORVEL_CALLER);
    return realSemWait.get() (s);
}

int sem_trywait (sem_t* s) noexcept
{
    noteLock ("sem_trywait", QUORVEL_CALLER);
    return realSemTryWait.get() (s);
}

int sem_timedwait (sem_t* s, const timespec* t)
{
    noteLock ("sem_timedwait", QUORVEL_CALLER);
    return realSemTimedWait.get() (s, t);
}
}
#endif

//==============================================================================
namespace
{
// The common body of the throwing and nothrow forms. The caller's address is a parameter because
// it has to be taken in the operator itself. The report stands outside the loop, so one request is
// one event however many attempts it takes.
void* allocateOrThrow (std::size_t size, const char* function, const void* caller)
{
    noteAllocation (function, caller);

    for (;;)
    {
        if (void* p = rawAllocate (size))
            return p;

        // Read again on every round, since a handler may install another one or remove itself. A
        // handler that returns is expected to have made memory available; one that returns without
        // changing anything keeps this loop running.
        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// The same loop over the aligned allocator, for types whose alignment exceeds what plain operator
// new promises.
void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment, const char* function, const void* caller)
{
    noteAllocation (function, caller);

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

// Every form of operator delete ends here. Plain and aligned blocks come from the same C library
// allocator, so one free serves both and the size and alignment arguments can be dropped.
void release (void* p, const void* caller) noexcept
{
    noteDeallocation (p, "operator delete", caller);
    rawFree (p);
}

// Shared by the array and aligned forms, so a report does not tell them apart.
constexpr const char* opNew = "operator new";
} // namespace

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size, opNew, QUORVEL_CALLER); }
// Calls the helper directly rather than the single-object form, because otherwise the recorded
// caller would be this operator.
void* operator new[] (std::size_t size) { return allocateOrThrow (size, opNew, QUORVEL_CALLER); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); }

// Runs the throwing path, new-handler included, and turns whatever leaves it into null. A failed
// request is still reported.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateOrThrow (size, opNew, QUORVEL_CALLER);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateOrThrow (size, opNew, QUORVEL_CALLER);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Without its own aligned nothrow forms, such requests would go to the library's default, which
// need not report the right caller.
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Each form takes the caller's address itself and does not forward to another operator delete,
// which would put an address from this file into the record.
void operator delete (void* p) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::size_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::size_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
// A nothrow delete is what the language calls when the constructor throws in a nothrow new
// expression; ordinary delete expressions use the forms above.
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }

namespace TKA::test
{

// Fixed at compile time. When false, direct calls to malloc and its relatives go unreported, while
// operator new and delete still report.
bool countsMalloc() noexcept
{
    return QUORVEL_GUARD_MALLOC != 0;
}

bool countsLocks() noexcept
{
    return QUORVEL_GUARD_LOCKS != 0;
}

// Compares what a dynamic lookup finds under each name with the replacement in this file. It asks
// at run time because the answer depends on how the executable was linked.
bool locksCountedInLoadedModules()
{
#if QUORVEL_GUARD_LOCKS
    // A module loaded later binds to the executable's functions only if the
    // executable exports them.
    const std::pair<const char*, void*> ours[] = {
        { "pthread_mutex_lock", (void*) &pthread_mutex_lock },
        { "pthread_mutex_trylock", (void*) &pthread_mutex_trylock },
        { "pthread_mutex_timedlock", (void*) &pthread_mutex_timedlock },
        { "pthread_rwlock_rdlock", (void*) &pthread_rwlock_rdlock },
        { "pthread_rwlock_wrlock", (void*) &pthread_rwlock_wrlock },
        { "pthread_rwlock_tryrdlock", (void*) &pthread_rwlock_tryrdlock },
        { "pthread_rwlock_trywrlock", (void*) &pthread_rwlock_trywrlock },
        { "pthread_rwlock_timedrdlock", (void*) &pthread_rwlock_timedrdlock },
        { "pthread_rwlock_timedwrlock", (void*) &pthread_rwlock_timedwrlock },
        { "sem_wait", (void*) &sem_wait },
        { "sem_trywait", (void*) &sem_trywait },
        { "sem_timedwait", (void*) &sem_timedwait },
    };

    // RTLD_DEFAULT follows the global search order, in which the first definition wins. A single
    // name that resolves elsewhere is enough for false, as calls to that function from a module
    // would pass by uncounted.
    for (const auto& [name, address] : ours)
        if (dlsym (RTLD_DEFAULT, name) != address)
            return false;

    return true;
#else
    // Nothing is replaced in this build, so there is nothing a module could bind to.
    return false;
#endif
}

} // namespace TKA::test
