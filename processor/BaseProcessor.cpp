#include "processor/BaseProcessor.h"

namespace TKA
{

BaseProcessor::BaseProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr)
{
}

// The DSP belongs to the product processor, whose destructor deletes it.
BaseProcessor::~BaseProcessor() = default;

const juce::String BaseProcessor::getName() const
{
    return JucePlugin_Name;
}

void BaseProcessor::releaseResources()
{
}

bool BaseProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}

double BaseProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool BaseProcessor::acceptsMidi() const
{
    return false;
}

bool BaseProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* BaseProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool BaseProcessor::hasEditor() const
{
    return true;
}

void BaseProcessor::parameterChanged (int, float)
{
}

void BaseProcessor::createPresets()
{
}

// Mono to mono or stereo to stereo: the same set of at most two channels on
// both main buses. Further buses are not looked at.
bool BaseProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input.isDisabled() || output.isDisabled())
        return false;

    if (input.size() > 2 || output.size() > 2)
        return false;

    return input == output;
}

} // namespace TKA
