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

    // Sets a host parameter by ID, as automation does: from its raw value
    // (a number in the parameter's own range: 0 to 1 for the knobs, the
    // choice's index for a switch), or from a value text as the host shows
    // it ("7.00", "Limit"). "MasterBypass" is the wrapper's own bypass, kept
    // here. Empty when done; otherwise why not, and nothing changed.
    juce::String setRawValue (const juce::String& parameterId, const juce::String& rawValue);
    juce::String setValueText (const juce::String& parameterId, const juce::String& text);

    // A number as a raw value, anything else as a value text. False for an
    // unknown ID or a value the parameter cannot take.
    bool setParameter (const juce::String& parameterId, const juce::String& value);

    bool isMasterBypassed() const noexcept { return masterBypass; }

    void prepare (double sampleRate, int blockSize = defaultBlockSize);

    // One 32-bit block, in place, bypassed when asked or when the master
    // bypass is on. A block longer than the prepared size gets a new
    // preparation first. The meter is read after every block.
    void process (juce::AudioBuffer<float>& buffer, bool bypassed);

    // The host meter's value as last read after a block.
    float getMeterValue (int meterIndex = 0) const;
    int getNumMeters() const noexcept { return numMeters; }

    // The state chunk to and from a file. A chunk the plug-in does not take
    // counts as a failure; the error, when given, says why.
    bool saveState (const juce::File& file, juce::String* error = nullptr) const;
    bool restoreState (const juce::File& file, juce::String* error = nullptr);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    static constexpr int maxMeters = 8;

    juce::AudioProcessorParameter* findParameter (const juce::String& parameterId) const;
    juce::String unknownParameter (const juce::String& parameterId) const;
    void setNormalised (juce::AudioProcessorParameter& parameter, float value);

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioProcessorParameter* meters[maxMeters] {};
    float meterValues[maxMeters] {};
    int numMeters = 0;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    int preparedBlockSize = 0; // the longest block prepared for
    int lastBlockSize = 0;
    bool masterBypass = false;
};

} // namespace TKA::host
