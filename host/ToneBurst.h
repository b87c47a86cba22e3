#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace TKA::host
{

// A 1 kHz test signal: quiet, a loud burst, quiet again. Made a block at a
// time, so a long one needs no more memory than a short one.
class ToneBurst
{
public:
    ToneBurst (double sampleRate, juce::int64 numSamples);

    // The length of a burst of the given duration: at least one sample.
    static juce::int64 lengthFor (double sampleRate, double seconds);

    juce::int64 getNumSamples() const noexcept { return numSamples; }

    // Samples [start, start + count) into every channel of the block.
    void fill (juce::AudioBuffer<float>& block, juce::int64 start, int count) const;

private:
    juce::int64 numSamples;
    double w;
};

juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds = 3.0);

} // namespace TKA::host
