// The built plug-ins as a host first meets them: scan, create, prepare, run
// one block, read latency and parameters, save and restore state.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedLoad : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedLoad, ScanDescribesThePlugin)
{
    const auto description = describe (GetParam());

    EXPECT_EQ (description.pluginFormatName, formatName (GetParam()));
    EXPECT_EQ (description.name, "Quorvel");
    EXPECT_EQ (description.manufacturerName, "Tarnwick Audio");
    // The framework's LV2 scan reads no version; the Turtle checks cover it.
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (description.version, "3.0.0");
    }
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    if (GetParam() == Format::vst3)
        EXPECT_TRUE (description.category.contains ("Dynamics")) << description.category;
    else
        EXPECT_EQ (description.fileOrIdentifier, "https://www.tarnwickaudio.com/plugins/quorvel");
}

TEST_P (HostedLoad, InstantiatesPreparesAndProcessesOneBlock)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Quorvel");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    juce::AudioBuffer<float> buffer (2, 512);
    std::mt19937 random (1);
    fillNoise (buffer, random);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    const auto check = checkBuffer (buffer);
    EXPECT_EQ (check.nonFinite, 0);
    EXPECT_EQ (check.subnormal, 0);
    EXPECT_GT (check.peak, 0.0) << "noise in, silence out";
    EXPECT_EQ (plugin->getLatencySamples(), 32);
    EXPECT_TRUE (midi.isEmpty());

    plugin->releaseResources();
}

TEST_P (HostedLoad, HostSeesTheFiveControlParameters)
{
    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    juce::StringArray names;
    for (auto* p : controlParameters (*plugin))
        names.add (p->getName (64));

    // LV2 parameters are properties without an order; the host sorts them.
    if (GetParam() == Format::lv2)
        EXPECT_EQ (names.joinIntoString (","), "Gain,Mode,PeakRedc,Power,VULevel");
    else
        EXPECT_EQ (names.joinIntoString (","), "Power,Gain,PeakRedc,Mode,VULevel");
    EXPECT_NE (plugin->getBypassParameter(), nullptr) << "the wrapper adds a host bypass";
}

TEST_P (HostedLoad, DefaultsShowTheirTexts)
{
    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    const std::pair<const char*, const char*> expected[] = {
        { "Power", "On" }, { "Gain", "2.35" }, { "PeakRedc", "0.00" }, { "Mode", "Compress" }, { "VULevel", "GainRed" }
    };

    // LV2 hosts format port values themselves; only the VST3 host asks the
    // plug-in for the text.
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "LV2 value texts are the host's own";

    for (const auto& [name, text] : expected)
    {
        auto* p = findParameter (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->getCurrentValueAsText(), text) << name;
    }
}

TEST_P (HostedLoad, StateRoundTripsIntoAFreshInstance)
{
    auto first = instantiate (GetParam());
    ASSERT_NE (first, nullptr);

    // Move every control away from its default.
    for (auto* p : controlParameters (*first))
        p->setValue (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock (buffer, midi);

    const auto saved = saveState (*first);
    ASSERT_GT (saved.getSize(), 0u);

    auto second = instantiate (GetParam());
    ASSERT_NE (second, nullptr);
    restoreState (*second, saved);

    // An LV2 host learns the restored values from the plug-in's output
    // messages, which come with the next processed block.
    buffer.clear();
    second->processBlock (buffer, midi);
    pumpMessages (20);

    auto firstParams = controlParameters (*first);
    auto secondParams = controlParameters (*second);
    ASSERT_EQ (firstParams.size(), secondParams.size());

    for (int i = 0; i < firstParams.size(); ++i)
        EXPECT_EQ (secondParams[i]->getValue(), firstParams[i]->getValue()) << firstParams[i]->getName (64);

    EXPECT_EQ (saveState (*second), saved);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLoad, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
