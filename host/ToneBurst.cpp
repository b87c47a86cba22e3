/*
 * Computes each sample of the test tone from its index alone, so blocks filled one after another
 * join without a seam and the split into blocks does not change the signal. makeToneBurst() fills
 * a single buffer through the same fill().
 */
#include "host/ToneBurst.h"

#include <algorithm>
#include <cmath>

namespace TKA::host
{

ToneBurst::ToneBurst (double sampleRate, juce::int64 length)
    : numSamples (length), w (juce::MathConstants<double>::twoPi * 1000.0 / sampleRate)
{
}

juce::int64 ToneBurst::lengthFor (double sampleRate, double seconds)
{
    // Half a second at 44100 Hz gives 22050 samples, and a duration of 0 still gives 1.
    return std::max ((juce::int64) 1, (juce::int64) std::llround (sampleRate * seconds));
}

void ToneBurst::fill (juce::AudioBuffer<float>& block, juce::int64 start, int count) const
{
    // Quiet for the first and last quarter, a burst 24 dB louder in between.
    const double quiet = juce::Decibels::decibelsToGain (-30.0), loud = juce::Decibels::decibelsToGain (-6.0);

    for (int j = 0; j < count; ++j)
    {
        const auto i = start + j;
        // With 144000 samples the burst covers 36000 to 107999. The quarter is rounded down at
        // both ends, so 10 samples have it at 2 to 7.
        const bool inBurst = i >= numSamples / 4 && i < numSamples - numSamples / 4;
        const auto x = (float) ((inBurst ? loud : quiet) * std::sin (w * (double) i));
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.setSample (c, j, x);
    }
}

juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds)
{
    const ToneBurst burst (sampleRate, ToneBurst::lengthFor (sampleRate, seconds));
    // A buffer counts its samples in int, so a longer burst is capped before the cast.
    const auto numSamples = (int) std::min (burst.getNumSamples(), (juce::int64) std::numeric_limits<int>::max());
    juce::AudioBuffer<float> audio (std::max (1, numChannels), numSamples);
    burst.fill (audio, 0, numSamples);
    return audio;
}

} // namespace TKA::host
