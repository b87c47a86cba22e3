#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace TKA::host
{

// A 1 kHz test signal: quiet, a loud burst, quiet again.
juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds = 3.0);

} // namespace TKA::host
