// State written by the built VST3 and LV2, as a host saves and restores it
// through the framework's hosting classes.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{

// Holds no state of its own; it only carries the format, so each TEST_P below runs once per entry
// in the instantiation at the end.
class HostedState : public ::testing::TestWithParam<Format>
{
};

// One control's value in both roles: apply writes it and expectSettings compares against it.
struct Setting
{
    const char* name;
    float value;      // normalised
    const char* text; // as the VST3 host shows it
};

// Each value differs from its default and from the one in other, so a control that a restore skips
// shows up as a mismatch.
const Setting moved[] {
    { "Power", 0.0f, "Off" },
    { "Gain", 0.5f, "5.00" },
    { "PeakRedc", 0.37f, "3.70" },
    { "Mode", 1.0f, "Limit" },
    { "VULevel", 1.0f, "Input" },
};

const Setting other[] {
    { "Power", 1.0f, "On" },
    { "Gain", 0.9f, "9.00" },
    { "PeakRedc", 0.05f, "0.50" },
    { "Mode", 0.0f, "Compress" },
    { "VULevel", 0.0f, "Output" },
};

// The array reference fixes the count at five, one entry per control. A name that isn't found is
// skipped here; expectSettings is what reports it.
void apply (juce::AudioPluginInstance& plugin, const Setting (&settings)[5])
{
    for (const auto& s : settings)
        if (auto* p = findParameter (plugin, s.name))
            p->setValueNotifyingHost (s.value);

    // Values set from the host side travel with a block, and an LV2 host learns values from a
    // block's output, so nothing is read or saved before one has run.
    processSilentBlock (plugin);
}

void restoreAndSettle (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    restoreState (plugin, state);
    processSilentBlock (plugin);
}

// A missing parameter ends this helper, not the calling test, and leaves the remaining settings
// unchecked.
void expectSettings (juce::AudioPluginInstance& plugin, const Setting (&settings)[5], Format format)
{
    for (const auto& s : settings)
    {
        auto* p = findParameter (plugin, s.name);
        ASSERT_NE (p, nullptr) << s.name;
        EXPECT_NEAR (p->getValue(), s.value, 1.0e-6f) << s.name;

        // LV2 hosts format port values themselves.
        if (format == Format::vst3)
        {
            EXPECT_EQ (p->getCurrentValueAsText(), s.text) << s.name;
        }
    }
}

TEST_P (HostedState, SavedStateGivesTheSameValuesBack)
{
    auto first = instantiate (GetParam(), 48000.0, 256);
    ASSERT_NE (first, nullptr);
    apply (*first, moved);
    {
        // Failures inside expectSettings point at the helper's own lines; the trace tells which
        // instance was being checked.
        SCOPED_TRACE ("first");
        expectSettings (*first, moved, GetParam());
    }
    const auto saved = saveState (*first);
    ASSERT_GT (saved.getSize(), 0u);

    // Into a fresh instance.
    auto second = instantiate (GetParam(), 48000.0, 256);
    ASSERT_NE (second, nullptr);
    restoreAndSettle (*second, saved);
    {
        SCOPED_TRACE ("second");
        expectSettings (*second, moved, GetParam());
    }

    // Over an instance whose values were moved elsewhere.
    auto third = instantiate (GetParam(), 44100.0, 512);
    ASSERT_NE (third, nullptr);
    // Moves all five controls away from the saved values first, so the restore has to overwrite
    // each one. The sample rate and block size differ from the saving instance's too.
    apply (*third, other);
    restoreAndSettle (*third, saved);
    {
        SCOPED_TRACE ("third");
        expectSettings (*third, moved, GetParam());
    }

    // And the restored instance saves the same values again.
    auto fourth = instantiate (GetParam(), 48000.0, 256);
    ASSERT_NE (fourth, nullptr);
    // The third instance got its values from a restore, not from parameter changes, so this covers
    // saving what was restored.
    restoreAndSettle (*fourth, saveState (*third));
    expectSettings (*fourth, moved, GetParam());
}

TEST_P (HostedState, DefaultStateRestoresDefaults)
{
    auto fresh = instantiate (GetParam());
    ASSERT_NE (fresh, nullptr);
    const auto saved = saveState (*fresh);

    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);
    // Moves every control off its default; on an untouched instance a restore that did nothing
    // would pass as well.
    apply (*plugin, moved);
    restoreAndSettle (*plugin, saved);

    const Setting defaults[] {
        { "Power", 1.0f, "On" },
        { "Gain", 0.235f, "2.35" },
        { "PeakRedc", 0.0f, "0.00" },
        { "Mode", 0.0f, "Compress" },
        { "VULevel", 0.5f, "GainRed" },
    };
    expectSettings (*plugin, defaults, GetParam());
}

// The VST3 host keeps the component's chunk, which starts with the
// plug-in's own binary XML block.
TEST (HostedStateVst3, ComponentChunkHoldsThePluginsBlock)
{
    auto plugin = instantiate (Format::vst3);
    ASSERT_NE (plugin, nullptr);
    apply (*plugin, moved);

    const auto saved = saveState (*plugin);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (hostXml, nullptr);
    const auto* component = hostXml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    juce::MemoryBlock chunk;
    ASSERT_TRUE (chunk.fromBase64Encoding (component->getAllSubText()));
    // Nine bytes are the block's fixed cost: four of marker, four of length and the closing zero
    // byte.
    ASSERT_GT (chunk.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (chunk.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Widened before the addition so that a huge length can't wrap around in 32 bits. The chunk
    // may be longer than the block, since the wrapper's trailer follows it.
    ASSERT_LE ((size_t) length + 9, chunk.getSize());
    EXPECT_EQ (bytes[8 + length], '\0');

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OK><PARAM id=\"Gain\" value=\"0.5\"/>")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OK");
    EXPECT_EQ (xml->getNumChildElements(), 6);

    // In the order the block stores them, and in each parameter's own range, not normalised:
    // VULevel was set to 1.0, the last of three choices, and is stored as index 2.0. PeakRedc is
    // 0.37f widened to double, hence the long tail of digits. A null value means that only the id
    // is checked.
    const std::pair<const char*, const char*> values[] {
        { "Gain", "0.5" },
        { "Gain Reduction", nullptr },
        { "Mode", "1.0" },
        { "PeakRedc", "0.3700000047683716" },
        { "Power", "0.0" },
        { "VULevel", "2.0" },
    };

    int i = 0;
    for (auto* child : xml->getChildIterator())
    {
        const auto& [id, value] = values[i++];
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getStringAttribute ("id"), id);
        if (value != nullptr)
        {
            EXPECT_EQ (child->getStringAttribute ("value"), value) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
