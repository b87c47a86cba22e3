// Factory presets picked as a host picks them (the VST3 wrapper's program
// parameter, an LV2 preset): on a freshly inserted instance the pick applies
// at once; right after a restored state, before any block, the host's
// program call keeps the restored values.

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

// The control values of the state the instance saves, read back through a
// fresh instance: what a saved session or an export gets. (The framework's
// VST3 host refreshes its own view of the values only on a restore.)
std::map<juce::String, float> valuesAsSaved (Format format, juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values;
    auto reader = instantiate (format);
    if (reader == nullptr)
        return values;

    restoreState (*reader, saveState (plugin));
    processOneBlock (*reader); // an LV2 host learns the values from the block's output

    for (auto* p : controlParameters (*reader))
        values[p->getName (64)] = p->getValue();

    return values;
}

class HostedPrograms : public ::testing::TestWithParam<Format>
{
};

using Values = std::map<juce::String, float>;

// Normalised, as the factory table holds them.
const Values squished { { "Power", 1.0f }, { "Gain", 0.88f }, { "PeakRedc", 1.0f }, { "Mode", 1.0f }, { "VULevel", 0.5f } };
const Values voice { { "Power", 1.0f }, { "Gain", 0.67f }, { "PeakRedc", 0.65f }, { "Mode", 1.0f }, { "VULevel", 0.5f } };
const Values moved { { "Power", 1.0f }, { "Gain", 0.4f }, { "PeakRedc", 0.3f }, { "Mode", 0.0f }, { "VULevel", 0.5f } };

// The host's own program numbering: an LV2 host lists the presets in an
// order of its own.
int programNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;

    ADD_FAILURE() << "no program " << name;
    return 0;
}

void expectValues (const Values& actual, const Values& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (const auto& [name, value] : expected)
        EXPECT_NEAR (actual.at (name), value, 1.0e-6f) << name;
}

TEST_P (HostedPrograms, AFreshInstanceAppliesItsFirstPick)
{
    // Picked before the first preparation, and after it. The framework's LV2
    // host re-creates the instance from its saved state at every preparation,
    // so a prepared LV2 instance is no fresh one.
    for (const bool preparedFirst : { false, true })
    {
        if (preparedFirst && GetParam() == Format::lv2)
            continue;

        SCOPED_TRACE (preparedFirst ? "prepared first" : "unprepared");
        std::unique_ptr<juce::AudioPluginInstance> plugin;

        if (preparedFirst)
        {
            plugin = instantiate (GetParam());
        }
        else
        {
            juce::String error;
            plugin = formatManager().createPluginInstance (describe (GetParam()), 48000.0, 512, error);
        }

        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getNumPrograms(), 7);

        plugin->setCurrentProgram (programNamed (*plugin, "Squished"));

        if (! preparedFirst)
            prepare (*plugin, 48000.0, 512);

        expectValues (valuesAsSaved (GetParam(), *plugin), squished);

        processOneBlock (*plugin);
        expectValues (valuesAsSaved (GetParam(), *plugin), squished);
    }
}

TEST_P (HostedPrograms, AProgramCallRightAfterARestoreKeepsTheRestoredValues)
{
    auto source = instantiate (GetParam());
    ASSERT_NE (source, nullptr);
    findParameter (*source, "Gain")->setValue (0.4f);
    findParameter (*source, "PeakRedc")->setValue (0.3f);
    processOneBlock (*source);
    const auto restored = valuesAsSaved (GetParam(), *source);
    expectValues (restored, moved);

    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);
    restoreState (*plugin, saveState (*source));
    pumpMessages (20);

    plugin->setCurrentProgram (programNamed (*plugin, "Squished"));
    EXPECT_EQ (valuesAsSaved (GetParam(), *plugin), restored);

    processOneBlock (*plugin);
    EXPECT_EQ (valuesAsSaved (GetParam(), *plugin), restored);

    // Once audio has run, the user's next pick loads.
    plugin->setCurrentProgram (programNamed (*plugin, "Voice"));
    expectValues (valuesAsSaved (GetParam(), *plugin), voice);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPrograms, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
