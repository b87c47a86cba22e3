#include "common/AllocationGuard.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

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

#if QUORVEL_GUARD_MALLOC
 #define QUORVEL_GUARD_LOCKS 1
#else
 #define QUORVEL_GUARD_LOCKS 0
#endif

#define QUORVEL_CALLER __builtin_return_address (0)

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

inline void noteAllocation (const char* function, const void* caller) noexcept
{
    if (counting())
    {
        ++allocationCount;
        record (GuardEvent::Kind::allocation, function, caller);
    }
}

inline void noteDeallocation (const void* p, const char* function, const void* caller) noexcept
{
    if (p != nullptr && counting())
    {
        ++deallocationCount;
        record (GuardEvent::Kind::deallocation, function, caller);
    }
}

[[maybe_unused]] inline void noteLock (const char* function, const void* caller) noexcept
{
    if (counting())
    {
        ++lockCount;
        record (GuardEvent::Kind::lock, function, caller);
    }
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
    noteAllocation ("malloc", QUORVEL_CALLER);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation ("calloc", QUORVEL_CALLER);
    return __libc_calloc (count, size);
}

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

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation ("aligned_alloc", QUORVEL_CALLER);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    noteAllocation ("posix_memalign", QUORVEL_CALLER);
    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return 12; // ENOMEM

    *result = p;
    return 0;
}

void free (void* p)
{
    noteDeallocation (p, "free", QUORVEL_CALLER);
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

//==============================================================================
#if QUORVEL_GUARD_LOCKS
// The lock calls, counted and forwarded to the C library's. Each real entry
// point is looked up once before main (the lookup itself may allocate and
// lock); a call that comes earlier still, from another static initialiser,
// looks it up on the spot, before any guard can be armed.
namespace
{
template <typename Fn>
struct RealFunction
{
    const char* name;
    std::atomic<Fn> fn { nullptr };

    Fn get() noexcept
    {
        auto f = fn.load (std::memory_order_acquire);

        if (f == nullptr)
        {
            f = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
            fn.store (f, std::memory_order_release);
        }

        return f;
    }
};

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
int pthread_mutex_lock (pthread_mutex_t* m) noexcept
{
    noteLock ("pthread_mutex_lock", QUORVEL_CALLER);
    return realMutexLock.get() (m);
}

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
void* allocateOrThrow (std::size_t size, const char* function, const void* caller)
{
    noteAllocation (function, caller);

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

void release (void* p, const void* caller) noexcept
{
    noteDeallocation (p, "operator delete", caller);
    rawFree (p);
}

constexpr const char* opNew = "operator new";
} // namespace

//==============================================================================
void* operator new (std::size_t size) { return allocateOrThrow (size, opNew, QUORVEL_CALLER); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, opNew, QUORVEL_CALLER); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size, opNew, QUORVEL_CALLER); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size, opNew, QUORVEL_CALLER); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, a, opNew, QUORVEL_CALLER); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::size_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::size_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, QUORVEL_CALLER); }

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

std::string moduleOf (const void* address)
{
    Dl_info info {};

    // A return address may sit just past the end of its function.
    if (address == nullptr || dladdr (static_cast<const char*> (address) - 1, &info) == 0)
        return {};

    const char* name = info.dli_fname;
    if (name == nullptr || *name == 0)
        name = "/proc/self/exe";

    char resolved[PATH_MAX];
    return realpath (name, resolved) != nullptr ? std::string (resolved) : std::string (name);
}

namespace
{
bool isRuntime (const std::string& module)
{
    static const char* const runtimes[] = { "libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux",
                                            "libpthread.so", "libasan.so", "libubsan.so", "libtsan.so" };
    const auto slash = module.rfind ('/');
    const auto base = module.substr (slash == std::string::npos ? 0 : slash + 1);

    for (const auto* r : runtimes)
        if (base.rfind (r, 0) == 0)
            return true;

    return false;
}

// "name+0x12" where the symbol is exported, else the module offset for addr2line.
std::string symbolOf (const void* address)
{
    Dl_info info {};
    if (dladdr (static_cast<const char*> (address) - 1, &info) == 0)
        return {};

    const bool named = info.dli_sname != nullptr;
    const auto base = reinterpret_cast<std::uintptr_t> (named ? info.dli_saddr : info.dli_fbase);
    std::ostringstream out;
    out << (named ? info.dli_sname : "") << "+0x" << std::hex << (reinterpret_cast<std::uintptr_t> (address) - base);
    return out.str();
}


// A module's full symbol table: the plug-in exports almost nothing, so
// dladdr cannot name its functions, but the file still holds their names.
class SymbolTable
{
public:
    explicit SymbolTable (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary | std::ios::ate);
        std::vector<char> file (in ? (std::size_t) in.tellg() : 0);
        in.seekg (0);
        in.read (file.data(), (std::streamsize) file.size());

        if (file.size() < sizeof (Elf64_Ehdr) || std::memcmp (file.data(), ELFMAG, SELFMAG) != 0
            || file[EI_CLASS] != ELFCLASS64)
            return;

        const auto* header = reinterpret_cast<const Elf64_Ehdr*> (file.data());
        absolute = header->e_type == ET_EXEC;

        if (header->e_shoff + (std::size_t) header->e_shnum * sizeof (Elf64_Shdr) > file.size())
            return;

        const auto* sections = reinterpret_cast<const Elf64_Shdr*> (file.data() + header->e_shoff);

        for (int wanted : { SHT_SYMTAB, SHT_DYNSYM })
        {
            for (int i = 0; i < header->e_shnum; ++i)
            {
                const auto& section = sections[i];
                if ((int) section.sh_type != wanted || section.sh_link >= header->e_shnum)
                    continue;

                const auto& strings = sections[section.sh_link];
                if (section.sh_offset + section.sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size())
                    continue;

                const auto* symbols = reinterpret_cast<const Elf64_Sym*> (file.data() + section.sh_offset);
                const auto count = section.sh_size / sizeof (Elf64_Sym);

                for (std::size_t k = 0; k < count; ++k)
                {
                    const auto& sym = symbols[k];
                    if (ELF64_ST_TYPE (sym.st_info) == STT_FUNC && sym.st_value != 0 && sym.st_name < strings.sh_size)
                        functions.push_back ({ sym.st_value, sym.st_size, file.data() + strings.sh_offset + sym.st_name });
                }
            }

            if (! functions.empty())
                break;
        }

        std::sort (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    }

    // The demangled name of the function holding the address (empty if none).
    std::string nameAt (std::uintptr_t address, std::uintptr_t base) const
    {
        const auto at = absolute ? address : address - base;
        auto it = std::upper_bound (functions.begin(), functions.end(), at,
                                    [] (std::uintptr_t a, const Function& f) { return a < f.start; });
        if (it == functions.begin())
            return {};
        --it;
        if (at >= it->start + std::max<std::uint64_t> (it->size, 1))
            return {};

        int status = 0;
        std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (it->name.c_str(), nullptr, nullptr, &status),
                                                           std::free);
        return status == 0 && demangled != nullptr ? std::string (demangled.get()) : it->name;
    }

private:
    struct Function
    {
        std::uint64_t start, size;
        std::string name;
    };

    std::vector<Function> functions;
    bool absolute = false;
};

std::string functionAt (const void* address)
{
    Dl_info info {};
    const auto* before = static_cast<const char*> (address) - 1;
    if (address == nullptr || dladdr (before, &info) == 0)
        return {};

    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<SymbolTable>> tables;

    const auto module = TKA::test::moduleOf (address);
    const std::lock_guard<std::mutex> lock (mutex);
    auto& table = tables[module];
    if (table == nullptr)
        table = std::make_unique<SymbolTable> (module);

    return table->nameAt (reinterpret_cast<std::uintptr_t> (before), reinterpret_cast<std::uintptr_t> (info.dli_fbase));
}

bool startsWith (const std::string& s, const char* prefix) { return s.rfind (prefix, 0) == 0; }

// Standard library templates compiled into a module, and the framework's
// lock primitives: whoever called them took the lock.
bool isPrimitive (const std::string& function)
{
    static const char* const primitives[] = { "std::", "__gnu_cxx::", "juce::CriticalSection::", "juce::ReadWriteLock::",
                                              "juce::WaitableEvent::", "juce::GenericScopedLock", "juce::GenericScopedTryLock",
                                              "juce::SpinLock::", "juce::InterProcessLock::" };
    for (const auto* p : primitives)
        if (startsWith (function, p))
            return true;
    return false;
}
} // namespace

std::string callerFunction (const GuardEvent& event)
{
    for (const auto* frame : event.frames)
    {
        if (isRuntime (moduleOf (frame)))
            continue;

        auto function = functionAt (frame);
        if (! function.empty() && ! isPrimitive (function))
            return function;
    }
    return {};
}

bool isOurCode (const std::string& function)
{
    return startsWith (function, "TKA::");
}

std::string callerModule (const GuardEvent& event)
{
    for (const auto* frame : event.frames)
    {
        auto module = moduleOf (frame);
        if (! module.empty() && ! isRuntime (module))
            return module;
    }
    return {};
}

std::string describe (const GuardEvent& event)
{
    std::ostringstream out;
    out << kindName (event.kind) << " (" << event.function << ") by " << callerModule (event) << " in "
        << callerFunction (event) << ":";

    for (const auto* frame : event.frames)
    {
        const auto module = moduleOf (frame);
        const auto slash = module.rfind ('/');
        out << " " << (slash == std::string::npos ? module : module.substr (slash + 1)) << "!";
        const auto function = functionAt (frame);
        out << (function.empty() ? symbolOf (frame) : function.substr (0, 120));
    }

    return out.str();
}

std::string GuardReport::describeAll() const
{
    std::string result;
    for (const auto& e : events)
        result += describe (e) + "\n";
    if (dropped > 0)
        result += std::to_string (dropped) + " more not recorded\n";
    return result;
}

bool countsMalloc() noexcept
{
    return QUORVEL_GUARD_MALLOC != 0;
}

bool countsLocks() noexcept
{
    return QUORVEL_GUARD_LOCKS != 0;
}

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

    for (const auto& [name, address] : ours)
        if (dlsym (RTLD_DEFAULT, name) != address)
            return false;

    return true;
#else
    return false;
#endif
}

} // namespace TKA::test
