#include "host/ToneBurst.h"

#include <algorithm>
#include <cmath>

namespace TKA::host
{

juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds)
{
    const auto numSamples = std::max (1, (int) std::lround (sampleRate * seconds));
    juce::AudioBuffer<float> audio (std::max (1, numChannels), numSamples);

    // Quiet for the first and last quarter, a burst 24 dB louder in between.
    const double quiet = juce::Decibels::decibelsToGain (-30.0), loud = juce::Decibels::decibelsToGain (-6.0);
    const double w = juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const bool inBurst = i >= numSamples / 4 && i < numSamples - numSamples / 4;
        const auto x = (float) ((inBurst ? loud : quiet) * std::sin (w * i));
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.setSample (c, i, x);
    }
    return audio;
}

} // namespace TKA::host
