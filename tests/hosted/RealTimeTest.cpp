// The audio thread through the host's eyes: a processed or bypassed block,
// with automation and the meter write-back, allocates nothing and takes no
// lock of ours. The guard counts every allocation and lock call on the
// calling thread, inside the plug-in's module too (its operator new, malloc
// and pthread calls resolve to the host process's), and tells whose each was.

#include "common/AllocationGuard.h"
#include "hosted/HostedPlugin.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace TKA::test
{
namespace
{
class HostedRealTime : public ::testing::TestWithParam<Format>
{
};

// Whose a counted call was: the plug-in's module holds our code and the
// framework's wrapper around it (linked in statically); every other module is
// the host's. The LV2 host of this framework version copies each block's
// output port messages into a buffer that its own 60 Hz timer drains on the
// message thread: when that timer falls behind (a loaded machine), the
// buffer grows inside processBlock. That is the host's allocation, not ours.
class PluginModule
{
public:
    explicit PluginModule (Format format)
    {
        char resolved[PATH_MAX];
        const auto path = pluginBundle (format).getFullPathName().toStdString();
        bundle = (realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : path) + "/";
    }

    bool operator() (const std::string& module) const { return module.rfind (bundle, 0) == 0; }

private:
    std::string bundle;
};

TEST_P (HostedRealTime, TheGuardSeesAllocationsInsideThePlugin)
{
    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    // Saving state builds XML inside the plug-in: the guard must see that,
    // or a clean count around processBlock would prove nothing.
    juce::MemoryBlock state;
    state.ensureSize (1 << 16);
    const auto report = guardedCall ([&] { plugin->getStateInformation (state); });
    EXPECT_GT (report.counts.allocations, 0);

    // And it must tell them from the host's.
    EXPECT_GT (report.countsOf (PluginModule (GetParam())).allocations, 0) << report.describeAll();
    for (const auto& e : report.events)
    {
        EXPECT_FALSE (callerModule (e).empty()) << describe (e);
    }
}

// What the framework's own wrapper does per block, outside our code: the
// VST3 wrapper of this framework version copies each input bus's channel
// map (a std::vector) by value in every process call, one allocation and one
// free for the one input bus. Anything above that is ours.
struct WrapperAllocations
{
    Format format;
    std::int64_t allocations, deallocations;
};

constexpr WrapperAllocations wrapperAllocations[] = { { Format::vst3, 1, 1 }, { Format::lv2, 0, 0 } };

TEST_P (HostedRealTime, ProcessingAllocatesNothingOfOurs)
{
    const auto& expected = wrapperAllocations[GetParam() == Format::vst3 ? 0 : 1];
    const PluginModule isPlugin (GetParam());

    constexpr int blockSize = 256;
    auto plugin = instantiate (GetParam(), 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    const auto params = controlParameters (*plugin);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    std::int64_t position = 0;
    std::mt19937 random (4);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    int failures = 0;
    std::int64_t pluginLocks = 0;

    // Lock calls made inside the plug-in reach the guard only if the test
    // executable exports its counting versions.
    if (countsLocks())
    {
        EXPECT_TRUE (locksCountedInLoadedModules());
    }

    // The first pass is unguarded, so that both sides have seen automation
    // and bypass switches once; the second runs the same traffic guarded.
    for (int pass = 0; pass < 2; ++pass)
        for (int block = 0; block < 300; ++block)
        {
            // Automation and bypass switches arrive with the next block.
            if (block % 7 == 0)
                for (auto* p : params)
                    p->setValue (unit (random));

            if (block % 50 == 25)
                bypass->setValue (bypass->getValue() < 0.5f ? 1.0f : 0.0f);

            fillStream (buffer, position);
            position += blockSize;
            dispatchPendingMessages();

            if (pass == 0)
            {
                plugin->processBlock (buffer, midi);
                continue;
            }

            const auto report = guardedCall ([&] { plugin->processBlock (buffer, midi); });
            const auto ours = report.countsOf (isPlugin);
            EXPECT_EQ (ours.allocations, expected.allocations) << "block " << block << "\n"
                                                               << report.describeAll();
            EXPECT_EQ (ours.deallocations, expected.deallocations) << "block " << block << "\n"
                                                                   << report.describeAll();

            // Locks: none taken by our own code. The framework takes its own
            // uncontended ones in the plug-in (the wrapper's callback lock,
            // the parameters' listener locks when a value or gesture is
            // reported, the VST3 controller's) and in the host; those are
            // counted, not ours.
            const auto ourLocks = report.countsOfOurCode().locks;
            EXPECT_EQ (ourLocks, 0) << "block " << block << "\n"
                                    << report.describeAll();
            pluginLocks += ours.locks;

            const bool failed = ours.allocations != expected.allocations
                             || ours.deallocations != expected.deallocations || ourLocks != 0;
            if (failed && ++failures > 3)
                return;
        }

    // The framework's own locks inside the plug-in were seen: the check
    // above looked at real lock calls.
    if (countsLocks())
    {
        EXPECT_GT (pluginLocks, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRealTime, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
