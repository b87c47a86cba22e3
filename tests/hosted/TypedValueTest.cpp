// Values typed into the VST3 host's parameter text field. The framework's
// number reader takes "nan" and "inf" for numbers; typed, they are text that
// is not a number, so no NaN ever reaches a parameter or a saved state. (An
// LV2 host reads port values itself, so only the VST3 goes through the
// plug-in's text conversion.)

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    std::mt19937 random (3);
    fillNoise (buffer, random, 0.25f);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);

    const auto check = checkBuffer (buffer);
    EXPECT_EQ (check.nonFinite, 0);
}

// The plug-in's own block inside the state the host saved.
juce::String pluginBlockText (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

    juce::MemoryBlock chunk;
    if (component == nullptr || ! chunk.fromBase64Encoding (component->getAllSubText()) || chunk.getSize() <= 9)
        return {};

    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto length = juce::jmin ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    return juce::String::fromUTF8 (bytes + 8, (int) length);
}

TEST (HostedTypedValue, NotANumberWordsReadAsTextAndNeverReachTheState)
{
    for (const auto* typed : { "nan", "NaN", "-nan", "inf", "-inf", "+INF", "infinity", "-Infinity", " nan dB" })
    {
        SCOPED_TRACE (typed);
        auto plugin = instantiate (Format::vst3, 48000.0, 256);
        ASSERT_NE (plugin, nullptr);

        for (const auto* name : { "Gain", "PeakRedc" })
        {
            SCOPED_TRACE (name);
            auto* p = findParameter (*plugin, name);
            ASSERT_NE (p, nullptr);
            p->setValueNotifyingHost (0.5f);
            processOneBlock (*plugin);

            const auto value = p->getValueForText (typed);
            EXPECT_EQ (value, 0.0f);
            p->setValueNotifyingHost (value);
            processOneBlock (*plugin);
            EXPECT_EQ (p->getValue(), 0.0f);
            EXPECT_EQ (p->getCurrentValueAsText(), "0.00");
        }

        const auto saved = saveState (*plugin);
        const auto text = pluginBlockText (saved);
        EXPECT_TRUE (text.contains ("<PARAM id=\"Gain\" value=\"0.0\"/>")) << text;
        EXPECT_TRUE (text.contains ("<PARAM id=\"PeakRedc\" value=\"0.0\"/>")) << text;
        EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << text;

        // And it reads back as 0.
        auto restored = instantiate (Format::vst3, 48000.0, 256);
        ASSERT_NE (restored, nullptr);
        restoreState (*restored, saved);
        processOneBlock (*restored);
        EXPECT_EQ (findParameter (*restored, "Gain")->getValue(), 0.0f);
        EXPECT_EQ (findParameter (*restored, "Gain")->getCurrentValueAsText(), "0.00");
    }
}

// Numbers still read as numbers, limited to the range, however large.
TEST (HostedTypedValue, NumbersStillReadOnTheDisplayScale)
{
    auto plugin = instantiate (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    auto* gain = findParameter (*plugin, "Gain");
    ASSERT_NE (gain, nullptr);

    const std::pair<const char*, float> rows[] {
        { "5.00", 0.5f },
        { "7.5 dB", 0.75f },
        { "abc", 0.0f },
        { "12", 1.0f },
        { "-3", 0.0f },
        { "1e39", 1.0f },
        { "1e999", 1.0f },
        { "-1e999", 0.0f },
    };

    for (const auto& [typed, expected] : rows)
        EXPECT_NEAR (gain->getValueForText (typed), expected, 1.0e-6f) << '"' << typed << '"';
}

} // namespace
} // namespace TKA::test
