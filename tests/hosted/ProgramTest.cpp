// Factory presets picked through the VST3 wrapper's program parameter: on a
// freshly inserted instance the pick applies at once; right after a restored
// state, before any block, the host's program call keeps the restored values.

#include "HostedPlugin.h"

#include <map>

namespace TKA::test
{
namespace
{

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    pumpMessages (20);
}

// The control texts of the state the instance saves, read back through a
// fresh instance: what a saved session or an export gets. (The framework's
// host refreshes its own view of the values only on a restore.)
std::map<juce::String, juce::String> savedTexts (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, juce::String> texts;
    auto reader = instantiate (Format::vst3);
    if (reader == nullptr)
        return texts;

    restoreState (*reader, saveState (plugin));
    pumpMessages (20);

    for (auto* p : controlParameters (*reader))
        texts[p->getName (64)] = p->getCurrentValueAsText();

    return texts;
}

const std::map<juce::String, juce::String> squished { { "Power", "On" }, { "Gain", "8.80" }, { "PeakRedc", "10.00" },
                                                      { "Mode", "Limit" }, { "VULevel", "GainRed" } };

TEST (HostedPrograms, AFreshInstanceAppliesItsFirstPick)
{
    auto plugin = instantiate (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 7);
    ASSERT_EQ (plugin->getProgramName (6), "Squished");

    plugin->setCurrentProgram (6);
    EXPECT_EQ (savedTexts (*plugin), squished);

    processOneBlock (*plugin);
    EXPECT_EQ (savedTexts (*plugin), squished);
}

TEST (HostedPrograms, AProgramCallRightAfterARestoreKeepsTheRestoredValues)
{
    auto source = instantiate (Format::vst3);
    ASSERT_NE (source, nullptr);
    findParameter (*source, "Gain")->setValue (0.4f);
    findParameter (*source, "PeakRedc")->setValue (0.3f);
    processOneBlock (*source);
    const auto restored = savedTexts (*source);
    ASSERT_EQ (restored.at ("Gain"), "4.00");
    ASSERT_EQ (restored.at ("PeakRedc"), "3.00");

    auto plugin = instantiate (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    restoreState (*plugin, saveState (*source));
    pumpMessages (20);

    plugin->setCurrentProgram (6);
    EXPECT_EQ (savedTexts (*plugin), restored);

    processOneBlock (*plugin);
    EXPECT_EQ (savedTexts (*plugin), restored);

    // Once audio has run, the user's next pick loads.
    plugin->setCurrentProgram (4);
    const auto voice = savedTexts (*plugin);
    EXPECT_EQ (voice.at ("Gain"), "6.70");
    EXPECT_EQ (voice.at ("PeakRedc"), "6.50");
    EXPECT_EQ (voice.at ("Mode"), "Limit");
}

} // namespace
} // namespace TKA::test
