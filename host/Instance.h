#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace TKA::host
{

// The block size the wrapper prepares with until a longer block arrives.
constexpr int defaultBlockSize = 1024;

// One plug-in instance as the wrapper holds it.
class Instance
{
public:
    Instance();

    // Applies a mono or stereo layout on both sides; false (and nothing
    // changed) when the processor refuses the channel count.
    bool setChannels (int numChannels);
    int getNumChannels() const;

    // Sets a host parameter by ID, as automation does, from its raw value
    // (a number) or from one of its value texts. False for an unknown ID or
    // a value the parameter cannot take.
    bool setParameter (const juce::String& parameterId, const juce::String& value);

    void prepare (double sampleRate, int blockSize = defaultBlockSize);

    // One 32-bit block, in place. A block longer than the prepared size gets
    // a new preparation first. The meter is read after every block.
    void process (juce::AudioBuffer<float>& buffer, bool bypassed);

    // The host meter's value as last read after a block.
    float getMeterValue (int meterIndex = 0) const;
    int getNumMeters() const noexcept { return numMeters; }

    bool saveState (const juce::File& file) const;
    bool restoreState (const juce::File& file);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr int maxMeters = 8;

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioProcessorParameter* meters[maxMeters] {};
    float meterValues[maxMeters] {};
    int numMeters = 0;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    int preparedBlockSize = 0; // the longest block prepared for
    int lastBlockSize = 0;
};

} // namespace TKA::host
