// The orders in which hosts prepare, run and release a plug-in: cycles of
// prepare, process and release, re-preparation at a new rate without a
// release, and many instances created and deleted.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedLifecycle : public ::testing::TestWithParam<Format>
{
};

void processAndCheck (juce::AudioPluginInstance& plugin, int blockSize, int numBlocks, const std::string& where)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::int64_t position = 0;
    double peak = 0.0;

    for (int b = 0; b < numBlocks; ++b)
    {
        processStream (plugin, buffer, position);
        const auto check = checkBuffer (buffer);
        ASSERT_EQ (check.nonFinite + check.subnormal, 0) << where << ", block " << b;
        peak = std::max (peak, check.peak);
    }

    EXPECT_GT (peak, 0.01) << where;
    EXPECT_EQ (plugin.getLatencySamples(), 32) << where;
}

TEST_P (HostedLifecycle, PrepareProcessReleaseCycles)
{
    auto plugin = instantiate (GetParam(), 44100.0, 512);
    ASSERT_NE (plugin, nullptr);

    const std::pair<double, int> configs[] = { { 44100.0, 512 }, { 96000.0, 64 }, { 48000.0, 1024 }, { 192000.0, 256 }, { 44100.0, 512 }, { 88200.0, 17 } };

    for (const auto& [rate, blockSize] : configs)
    {
        prepare (*plugin, rate, blockSize);
        processAndCheck (*plugin, blockSize, 20, "cycle at " + std::to_string ((int) rate));
        plugin->releaseResources();
    }

    // Released twice in a row, then prepared again.
    plugin->releaseResources();
    prepare (*plugin, 48000.0, 512);
    processAndCheck (*plugin, 512, 10, "after a double release");
}

TEST_P (HostedLifecycle, RePreparesAtANewRateWithoutRelease)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    processAndCheck (*plugin, 512, 10, "48000");

    for (const double rate : { 96000.0, 44100.0, 192000.0, 48000.0 })
    {
        prepare (*plugin, rate, 512);
        processAndCheck (*plugin, 512, 10, "re-prepared at " + std::to_string ((int) rate));
    }

    plugin->releaseResources();
}

TEST_P (HostedLifecycle, InstancesComeAndGo)
{
    // Several at once, then deleted out of creation order, then new ones.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

        for (int i = 0; i < 4; ++i)
        {
            plugins.push_back (instantiate (GetParam(), 48000.0, 256));
            ASSERT_NE (plugins.back(), nullptr);
        }

        for (auto& p : plugins)
            processAndCheck (*p, 256, 4, "instance in round " + std::to_string (round));

        plugins.erase (plugins.begin() + 1);
        plugins.erase (plugins.begin());
        processAndCheck (*plugins.front(), 256, 4, "a survivor");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLifecycle, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
