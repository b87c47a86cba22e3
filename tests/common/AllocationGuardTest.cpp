// The guard's own checks: what every real-time test relies on.

#include "common/AllocationGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <string>

namespace TKA::test::guard
{
namespace
{

TEST (AllocationGuard, TheGuardSeesAnAllocation)
{
    // Every real-time test relies on the guard: it must count.
    auto counts = countAllocations ([] {
        auto* volatile block = new int[16];
        delete[] block;
    });
    EXPECT_EQ (counts.allocations, 1);
    EXPECT_EQ (counts.deallocations, 1);
}

// A lock taken by our code is ours whether it is a std::mutex or the
// framework's lock type; a framework call that locks inside is the
// framework's.
struct LockCase
{
    const char* name;
    std::function<void()> take;
    std::int64_t locks, ours;

    friend void PrintTo (const LockCase& c, std::ostream* os) { *os << c.name; }
};

class AllocationGuardLocks : public ::testing::TestWithParam<LockCase>
{
};

TEST_P (AllocationGuardLocks, TheGuardSeesALockAndWhoseItIs)
{
    if (! countsLocks())
        GTEST_SKIP() << "lock calls are not counted in sanitizer builds";

    const auto report = guardedCall (GetParam().take);
    EXPECT_EQ (report.counts.locks, GetParam().locks) << report.describeAll();
    EXPECT_EQ (report.countsOfOurCode().locks, GetParam().ours) << report.describeAll();
    EXPECT_EQ (report.counts.total(), 0) << report.describeAll();
}

std::mutex aMutex;
std::shared_mutex aSharedMutex;
juce::CriticalSection aCriticalSection;
juce::AudioParameterFloat aParameter { juce::ParameterID { "p", 1 }, "P", 0.0f, 1.0f, 0.5f };

void tryLockOnce()
{
    if (aMutex.try_lock())
        aMutex.unlock();
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, AllocationGuardLocks,
    ::testing::Values (LockCase { "StdMutex", [] { const std::lock_guard<std::mutex> l (aMutex); }, 1, 1 },
                       LockCase { "StdMutexTryLock", tryLockOnce, 1, 1 },
                       LockCase { "SharedMutex", [] { const std::shared_lock<std::shared_mutex> l (aSharedMutex); }, 1, 1 },
                       LockCase { "CriticalSection", [] { const juce::ScopedLock l (aCriticalSection); }, 1, 1 },
                       LockCase { "FrameworkListenerLock", [] { aParameter.sendValueChangedMessageToListeners (0.25f); }, 1, 0 },
                       LockCase { "None", [] {}, 0, 0 }),
    [] (const ::testing::TestParamInfo<LockCase>& lockCase) { return std::string (lockCase.param.name); });

} // namespace
} // namespace TKA::test::guard
