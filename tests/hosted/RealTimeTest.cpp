// The audio thread through the host's eyes: a processed or bypassed block,
// with automation and the meter write-back, allocates nothing. The guard
// counts every allocation on the calling thread, inside the plug-in's module
// too (its operator new and malloc resolve to the host process's).

#include "common/AllocationGuard.h"
#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedRealTime : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedRealTime, TheGuardSeesAllocationsInsideThePlugin)
{
    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    // Saving state builds XML inside the plug-in: the guard must see that,
    // or a clean count around processBlock would prove nothing.
    juce::MemoryBlock state;
    state.ensureSize (1 << 16);
    const auto counts = countAllocations ([&] { plugin->getStateInformation (state); });
    EXPECT_GT (counts.allocations, 0);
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

    // The first pass is unguarded, so that both sides have seen automation
    // and bypass switches once; the second runs the same traffic guarded.
    // Between blocks the message loop delivers what the host queued for its
    // own message thread (the LV2 host collects the plug-in's output messages
    // there, in buffers that grow until they are read).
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

            const auto counts = countAllocations ([&] { plugin->processBlock (buffer, midi); });
            EXPECT_EQ (counts.allocations, expected.allocations) << "block " << block;
            EXPECT_EQ (counts.deallocations, expected.deallocations) << "block " << block;

            if (counts.allocations != expected.allocations && ++failures > 3)
                return;
        }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRealTime, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
