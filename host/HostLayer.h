#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

// Our stand-in for the AAX host and its framework wrapper. It does to the
// plug-in what those do: describe it through a temporary processor, create
// instances marked as AAX instances, prepare and process them the way the
// wrapper does, read the gain-reduction meter after every block, and move the
// state chunk in and out.
namespace TKA::host
{

// Category values of the AAX plug-in interface, for the build's category macro.
enum AaxCategory : std::uint32_t
{
    AAX_ePlugInCategory_None = 0x00000000,
    AAX_ePlugInCategory_EQ = 0x00000001,
    AAX_ePlugInCategory_Dynamics = 0x00000002,
    AAX_ePlugInCategory_PitchShift = 0x00000004,
    AAX_ePlugInCategory_Reverb = 0x00000008,
    AAX_ePlugInCategory_Delay = 0x00000010,
    AAX_ePlugInCategory_Modulation = 0x00000020,
    AAX_ePlugInCategory_Harmonic = 0x00000040,
    AAX_ePlugInCategory_NoiseReduction = 0x00000080,
    AAX_ePlugInCategory_Dither = 0x00000100,
    AAX_ePlugInCategory_SoundField = 0x00000200,
    AAX_ePlugInCategory_Effect = 0x00002000
};

// Four characters in a 32-bit integer, the first in the most significant byte.
constexpr std::uint32_t packFourCharCode (const char (&code)[5]) noexcept
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

juce::String unpackFourCharCode (std::uint32_t code);

// The stem formats a host offers, in the order the wrapper tries them.
struct StemFormat
{
    const char* name;
    juce::AudioChannelSet channels;
};

const std::vector<StemFormat>& stemFormats();

// The block size the wrapper prepares with until a longer block arrives.
constexpr int defaultBlockSize = 1024;

// A processor from the plug-in factory, marked with the given wrapper type as
// the framework's wrappers do around the call.
std::unique_ptr<juce::AudioProcessor> createInstance (
    juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_AAX);

// True for the parameter categories the wrapper turns into host meters.
bool isMeterCategory (juce::AudioProcessorParameter::Category category) noexcept;
juce::String meterTypeName (juce::AudioProcessorParameter::Category category);

// The full layout the wrapper would use for a pair of main-bus sets, found
// the way it finds it (each main bus asked in turn, other buses switched
// off). False when the processor cannot take the pair.
bool layoutFromMainSets (const juce::AudioProcessor& processor, const juce::AudioChannelSet& mainInput,
                         const juce::AudioChannelSet& mainOutput, juce::AudioProcessor::BusesLayout& fullLayout);

//==============================================================================
struct Component
{
    juce::String input, output;
    int numInputs = 0, numOutputs = 0;
};

struct HostParameter
{
    juce::String id, name;
    float defaultValue = 0.0f;
    int numSteps = 0;
    bool automatable = true;
    bool discrete = false;
};

struct HostMeter
{
    juce::String name;
    juce::AudioProcessorParameter::Category category {};
};

struct Description
{
    juce::StringArray names;        // the plug-in name first, then its alternate names
    juce::StringArray packageNames; // description, then name
    juce::String manufacturer, effectIdentifier, versionString;
    std::uint32_t versionCode = 0, category = 0, manufacturerCode = 0, productCode = 0;
    int numInputBuses = 0, numOutputBuses = 0;
    bool hasEditor = false, acceptsMidi = false, producesMidi = false, isMidiEffect = false;
    std::vector<Component> components;
    std::vector<HostParameter> parameters; // control parameters, then the wrapper's bypass
    std::vector<HostMeter> meters;
};

// Creates a temporary processor, reads what the host needs, deletes it.
Description describe();
juce::String formatDescription (const Description& description);

//==============================================================================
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

//==============================================================================
struct RenderOptions
{
    double sampleRate = 0.0; // 0: the input's own rate
    int blockSize = defaultBlockSize;
    bool bypass = false;
    int bypassFromBlock = -1, bypassToBlock = -1; // bypass blocks in [from, to)
    juce::StringPairArray parameters;             // ID -> value, applied after the state
    juce::File stateIn, stateOut, meterTrace;
};

struct MeterSummary
{
    int count = 0;
    float first = 0.0f, last = 0.0f, minimum = 0.0f, maximum = 0.0f;
    double mean = 0.0;
    int maximumBlock = -1;
};

// Levels over one stretch of the render, for the printed summary.
struct LevelSection
{
    double startSeconds = 0.0, endSeconds = 0.0;
    float inputRms = 0.0f, outputRms = 0.0f; // over all channels
    float meanGainReduction = 0.0f;          // of the meter readings after the stretch's blocks
};

struct RenderResult
{
    bool ok = false;
    juce::String error;
    double sampleRate = 0.0;
    int numChannels = 0, blockSize = 0, numBlocks = 0, numBypassedBlocks = 0, latency = 0;
    juce::int64 numSamples = 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;
    std::vector<float> meterTrace; // one value per block, read after it
    MeterSummary meter;
    std::vector<LevelSection> sections; // whole blocks, about a quarter second each
};

MeterSummary summarise (const std::vector<float>& trace);

// Runs audio through one instance, in place.
RenderResult renderBuffer (juce::AudioBuffer<float>& audio, double sampleRate, const RenderOptions& options);

// Reads a WAV file, runs it through one instance and writes a 32-bit float WAV.
RenderResult renderFile (const juce::File& input, const juce::File& output, const RenderOptions& options);

juce::String formatSummary (const RenderResult& result);

// A 1 kHz test signal: quiet, a loud burst, quiet again.
juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds = 3.0);
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);

} // namespace TKA::host
