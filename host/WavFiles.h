#pragma once

#include "host/SafeFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// WAV files in and out, in blocks, so no file is ever held whole. Every size
// field of a file is checked against the file before the framework's reader
// sees it: a header that claims more than the file holds is refused, not read
// as silence.
namespace TKA::host
{

// Sample rates a WAV header can carry and the plug-in is run at, in Hz.
constexpr juce::int64 minSampleRate = 1, maxSampleRate = 768000;

// Why the bytes are not a WAV file whose chunks all fit in it; empty when
// they are.
juce::String checkWavChunks (juce::InputStream& stream);

class WavReader
{
public:
    explicit WavReader (const juce::File& file);

    bool isOk() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; } // "it is cut short: ..."

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getNumSamples() const noexcept { return numSamples; }

    // Reads numSamples samples from the given position into the start of
    // the block.
    bool read (juce::AudioBuffer<float>& block, juce::int64 start, int numSamples);

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String error;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;
};

// A 32-bit float WAV file, written block by block under a temporary name and
// moved over the target by finish().
class WavWriter
{
public:
    WavWriter (const juce::File& target, double sampleRate, int numChannels);

    bool isOk() const noexcept { return output.isOk() && error.isEmpty(); }
    juce::String getError() const { return error.isNotEmpty() ? error : output.getError(); }

    bool write (const juce::AudioBuffer<float>& block, int numSamples);

    // Completes the header, checks every byte reached the disk and moves the
    // file into place.
    bool finish();

private:
    OutputFile output;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String error;
};

// Whole files, for short test signals. The error, when given, says why not.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
               juce::String* error = nullptr);
bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate,
              juce::String* error = nullptr);

} // namespace TKA::host
