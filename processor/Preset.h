#pragma once

#include <juce_core/juce_core.h>

namespace TKA
{

// A factory preset: normalised values by parameter index.
struct Preset
{
    int index = 0;
    juce::String name;
    float values[64] {};
    int numValues = 0;
};

} // namespace TKA
