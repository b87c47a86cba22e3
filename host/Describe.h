#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

// What the wrapper tells the host about the plug-in: identity codes, the
// stem-format components and the host parameters and meters.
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

// The wrapper's own bypass parameter, added because the processor has none.
inline constexpr const char* masterBypassId = "MasterBypass";
inline constexpr const char* masterBypassName = "Master Bypass";

// Creates a temporary processor, reads what the host needs, deletes it.
Description describe();
juce::String formatDescription (const Description& description);

} // namespace TKA::host
