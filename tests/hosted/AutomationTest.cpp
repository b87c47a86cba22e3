// Host automation as a validator drives it: every control parameter gets a
// random value every 32 samples, some of them typed as text through the
// host's text conversion, while the output stays clean.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedAutomation : public ::testing::TestWithParam<Format>
{
};

TEST_P (HostedAutomation, RandomValuesEvery32SamplesIncludingTypedText)
{
    constexpr int blockSize = 32;
    auto plugin = instantiate (GetParam(), 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    const auto params = controlParameters (*plugin);
    ASSERT_EQ (params.size(), 5);

    std::mt19937 random (32);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::int64_t position = 0;
    BlockCheck total;
    int typed = 0;

    for (int block = 0; block < 3000; ++block) // two seconds
    {
        for (auto* p : params)
        {
            auto value = unit (random);

            // Every fourth change goes in as the text the host shows for it.
            if ((block + p->getParameterIndex()) % 4 == 0)
            {
                value = p->getValueForText (p->getText (value, 64));
                ++typed;
            }

            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << p->getName (64) << " " << value;
            p->setValue (value);
        }

        processStream (*plugin, buffer, position);
        const auto check = checkBuffer (buffer);
        total.nonFinite += check.nonFinite;
        total.subnormal += check.subnormal;
        total.peak = std::max (total.peak, check.peak);
    }

    EXPECT_EQ (total.nonFinite, 0);
    EXPECT_EQ (total.subnormal, 0);
    EXPECT_GT (total.peak, 0.0);
    EXPECT_GT (typed, 3000);
    EXPECT_EQ (plugin->getLatencySamples(), 32);
}

TEST_P (HostedAutomation, TextConversionIsStable)
{
    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    // Whatever text the host shows must read back as a value that shows the
    // same text: typing what you see changes nothing.
    for (auto* p : controlParameters (*plugin))
        for (int i = 0; i <= 100; ++i)
        {
            const auto text = p->getText ((float) i / 100.0f, 64);
            const auto value = p->getValueForText (text);
            EXPECT_EQ (p->getText (value, 64), text) << p->getName (64) << " at " << i;
        }
}

TEST_P (HostedAutomation, ChoiceNamesTypeToTheirValues)
{
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "LV2 value texts are the host's own";

    auto plugin = instantiate (GetParam());
    ASSERT_NE (plugin, nullptr);

    const struct
    {
        const char* name;
        const char* text;
        float value;
    } table[] = {
        { "Power", "Off", 0.0f },
        { "Power", "On", 1.0f },
        { "Mode", "Compress", 0.0f },
        { "Mode", "Limit", 1.0f },
        { "VULevel", "Output", 0.0f },
        { "VULevel", "GainRed", 0.5f },
        { "VULevel", "Input", 1.0f },
    };

    for (const auto& row : table)
    {
        auto* p = findParameter (*plugin, row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_EQ (p->getValueForText (row.text), row.value) << row.name << " " << row.text;
        EXPECT_EQ (p->getText (row.value, 64), row.text) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedAutomation, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
