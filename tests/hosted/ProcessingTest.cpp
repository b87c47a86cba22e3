// Every rate and block size a host may use, mono and stereo, noise and
// silence: the output stays finite, never turns subnormal, and the latency
// stays at 32 samples.

#include "hosted/HostedPlugin.h"

#include <tuple>

namespace TKA::test
{
namespace
{
using Config = std::tuple<Format, int, double>; // format, channels, rate

class HostedProcessing : public ::testing::TestWithParam<Config>
{
};

// Noise for a while, then silence long enough for every tail to decay: the
// place where subnormals would show up.
void runNoiseThenSilence (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, double rate,
                          const std::string& where)
{
    const auto noiseSamples = std::max (blockSize, (int) (rate * 0.05));
    const auto silenceSamples = std::max (blockSize, (int) (rate * 0.25));
    std::int64_t position = 0;
    BlockCheck total;
    double noisePeak = 0.0;

    processInBlocks (
        plugin, numChannels, blockSize, noiseSamples,
        [&] (juce::AudioBuffer<float>& b) { fillStream (b, position); position += b.getNumSamples(); },
        [&] (const juce::AudioBuffer<float>& b) {
            const auto c = checkBuffer (b);
            total.nonFinite += c.nonFinite;
            total.subnormal += c.subnormal;
            noisePeak = std::max (noisePeak, c.peak);
        });

    processInBlocks (
        plugin, numChannels, blockSize, silenceSamples,
        [&] (juce::AudioBuffer<float>& b) { b.clear(); },
        [&] (const juce::AudioBuffer<float>& b) {
            const auto c = checkBuffer (b);
            total.nonFinite += c.nonFinite;
            total.subnormal += c.subnormal;
        });

    EXPECT_EQ (total.nonFinite, 0) << where;
    EXPECT_EQ (total.subnormal, 0) << where;
    EXPECT_GT (noisePeak, 0.01) << where << ": noise in, silence out";
    EXPECT_EQ (plugin.getLatencySamples(), 32) << where;
}

// The framework's LV2 wrapper describes the default (stereo) ports only, so
// an LV2 host has no mono layout to ask for.
bool isLv2Mono (Format format, int numChannels) { return format == Format::lv2 && numChannels == 1; }
constexpr const char* noLv2Mono = "the LV2 bundle declares stereo ports only";

TEST_P (HostedProcessing, EveryBlockSizeStaysFiniteAndNormalWithLatency32)
{
    const auto [format, numChannels, rate] = GetParam();
    if (isLv2Mono (format, numChannels))
        GTEST_SKIP() << noLv2Mono;
    auto plugin = instantiate (format, rate, 512, numChannels);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), numChannels);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), numChannels);

    for (const int blockSize : { 1, 17, 64, 512, 1024 })
    {
        plugin->releaseResources();
        prepare (*plugin, rate, blockSize);
        runNoiseThenSilence (*plugin, numChannels, blockSize, rate, "block " + std::to_string (blockSize));
    }

    plugin->releaseResources();
}

TEST_P (HostedProcessing, ABlockLongerThanPreparedIsProcessed)
{
    const auto [format, numChannels, rate] = GetParam();
    if (isLv2Mono (format, numChannels))
        GTEST_SKIP() << noLv2Mono;
    auto plugin = instantiate (format, rate, 256, numChannels);
    ASSERT_NE (plugin, nullptr);
    runNoiseThenSilence (*plugin, numChannels, 256, rate, "block 256");

    // A VST3 host must not exceed the maximum it set up (the framework's
    // wrapper copies into buffers of that size), so it re-prepares first, as
    // the framework's AAX wrapper does, without a release. The LV2 host
    // takes the longer block as it is.
    if (format == Format::vst3)
        prepare (*plugin, rate, 4096);

    runNoiseThenSilence (*plugin, numChannels, 4096, rate, "block 4096 after 256");
    runNoiseThenSilence (*plugin, numChannels, 256, rate, "block 256 again");
    plugin->releaseResources();
}

std::string configName (const ::testing::TestParamInfo<Config>& info)
{
    const auto [format, numChannels, rate] = info.param;
    return std::string (formatName (format)) + (numChannels == 1 ? "_Mono_" : "_Stereo_")
         + std::to_string ((int) rate);
}

INSTANTIATE_TEST_SUITE_P (Configs, HostedProcessing,
                          ::testing::Combine (::testing::Values (Format::vst3, Format::lv2),
                                              ::testing::Values (1, 2),
                                              ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0,
                                                                 176400.0, 192000.0)),
                          configName);

} // namespace
} // namespace TKA::test
