/*
 * Composes the report on plug-in, system and host, and the message box options that show it.
 * text() takes the host description as an argument and reads the audio settings from the
 * processor's atomics, so it needs no lock.
 */
#include "editor/PluginInfo.h"

#include "processor/BaseProcessor.h"

#include <cmath>

namespace TKA::PluginInfo
{

juce::String formatName (int wrapperType)
{
    // The check comes before the cast so that only values within the known range are looked up. A
    // format numbered after LV2 gives an empty name until this bound is raised.
    if (wrapperType < juce::AudioProcessor::wrapperType_Undefined || wrapperType > juce::AudioProcessor::wrapperType_LV2)
        return {};
    return juce::AudioProcessor::getWrapperTypeDescription ((juce::AudioProcessor::WrapperType) wrapperType);
}

juce::String text (const BaseProcessor& processor, const juce::String& hostDescription)
{
    // Each value is read once; a preparation running meanwhile may mix old
    // and new values, which is harmless in a report.
    const auto numInputs = processor.lastNumInputs.load();
    const auto numOutputs = processor.lastNumOutputs.load();
    const auto blockSize = processor.lastBlockSize.load();
    const auto rate = processor.lastSampleRate.load();
    // Converting a double that does not fit an int is undefined, so NaN, infinities and magnitudes
    // from 2.0e9 up are shown as 0. A fraction is dropped: 44100.5 gives 44100.
    const auto sampleRate = std::isfinite (rate) && std::abs (rate) < 2.0e9 ? (int) rate : 0;

    juce::String s;
    s << "Plugin: Quorvel\nVersion: 3.0.0 BUILD 332"
      << "\nFormat: " << formatName ((int) processor.wrapperType)
      << "\n\nOS: " << juce::SystemStats::getOperatingSystemName()
      << " (" << juce::SystemStats::getCpuModel()
      << " " << juce::SystemStats::getCpuVendor() << ")"
      << "\n\nHost: " << hostDescription
      << "\n\nChannel Config: " << numInputs << "-" << numOutputs
      << "\nBlocksize: " << blockSize << " Samples"
      << "\nSamplerate: " << sampleRate << " Hz";
    return s;
}

juce::MessageBoxOptions options (const juce::String& message, juce::Component* associatedComponent)
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::NoIcon)
        .withTitle ("Quorvel")
        .withMessage (message)
        .withButton ("OK")
        .withAssociatedComponent (associatedComponent);
}

} // namespace TKA::PluginInfo
