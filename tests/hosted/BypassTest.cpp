// Host bypass switched on and off while audio runs: a bypassed block is
// exactly the input delayed by the latency, continuing the dry line the
// processed blocks kept feeding, so no sample is lost or repeated.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedBypass : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedBypass, BypassedBlocksAreTheInputDelayedBy32AcrossEverySwitch)
{
    constexpr int latency = 32;
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    std::mt19937 random (8);
    std::uniform_int_distribution<int> blockSizes (1, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    std::int64_t position = 0;
    bool bypassed = false;
    int switches = 0, bypassedBlocks = 0, processedBlocks = 0;

    for (int block = 0; block < 400; ++block)
    {
        // Every few blocks the host flips the switch, at a random block size.
        if (block % 3 == 2)
        {
            bypassed = ! bypassed;
            bypass->setValue (bypassed ? 1.0f : 0.0f);
            ++switches;
        }

        const auto n = blockSizes (random);
        buffer.setSize (2, n, false, false, true);
        const auto start = position;
        processStream (*plugin, buffer, position);

        int exact = 0;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const auto t = start + i - latency;
                const auto dry = t < 0 ? 0.0f : streamSample (t, c);
                exact += buffer.getSample (c, i) == dry ? 1 : 0;
            }

        if (bypassed)
        {
            ++bypassedBlocks;
            ASSERT_EQ (exact, 2 * n) << "bypassed block " << block << " at sample " << start;
        }
        else if (start >= latency)
        {
            // Processed audio is the model's, not the dry line.
            ++processedBlocks;
            EXPECT_LT (exact, 2 * n) << "processed block " << block << " at sample " << start;
        }

        const auto check = checkBuffer (buffer);
        EXPECT_EQ (check.nonFinite + check.subnormal, 0) << "block " << block;
    }

    EXPECT_GT (switches, 100);
    EXPECT_GT (bypassedBlocks, 100);
    EXPECT_GT (processedBlocks, 100);
    EXPECT_EQ (plugin->getLatencySamples(), latency);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBypass, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
