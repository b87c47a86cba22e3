/*
 * Appends seven built-in presets to the inherited preset table, copying a name and five normalised
 * values into each entry and advancing numPresets.
 */
#include "processor/QuorvelProcessor.h"

namespace TKA
{

namespace
{
struct FactoryPreset
{
    const char* name;
    float values[5]; // "Power", "Gain", "PeakRedc", "Mode", "VULevel", normalised
};

// "VULevel" 0.5 is its middle choice, the gain-reduction needle.
constexpr FactoryPreset factoryPresets[] {
    { "Default", { 1.0f, 0.235f, 0.0f, 0.0f, 0.5f } },
    { "Bassdrum", { 1.0f, 0.45f, 0.52f, 0.0f, 0.5f } },
    { "Snare", { 1.0f, 0.57f, 0.49f, 0.0f, 0.5f } },
    { "Toms", { 1.0f, 0.6f, 0.6f, 0.0f, 0.5f } },
    { "Voice", { 1.0f, 0.67f, 0.65f, 1.0f, 0.5f } },
    { "GentleCompression", { 1.0f, 0.27f, 0.1f, 0.0f, 0.5f } },
    { "Squished", { 1.0f, 0.88f, 1.0f, 1.0f, 0.5f } },
};
} // namespace

void QuorvelProcessor::createPresets()
{
    for (const auto& factory : factoryPresets)
    {
        // A full table drops the remaining presets instead of writing past its end.
        if (numPresets >= maxPresets)
            return;

        const int k = numPresets++;
        auto& preset = presets[k];
        preset.index = k;
        preset.name = factory.name;
        // Must match the length of FactoryPreset::values, which the loop below indexes.
        preset.numValues = 5;

        for (int j = 0; j < preset.numValues; ++j)
            preset.values[j] = factory.values[j];
    }
}

} // namespace TKA
