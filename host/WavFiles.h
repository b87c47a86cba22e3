#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// 32-bit float WAV files in and out.
namespace TKA::host
{

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);

} // namespace TKA::host
