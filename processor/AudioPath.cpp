#include "processor/BaseProcessor.h"

namespace TKA
{

void BaseProcessor::prepareToPlay (double sampleRate, int block)
{
    dsp->prepare (sampleRate, block, getTotalNumInputChannels(), getTotalNumOutputChannels());
    setLatencySamples (dsp->latency);
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer&)
{
    dsp->process (b.getNumSamples(), b.getArrayOfWritePointers(), b.getArrayOfWritePointers());
}

void BaseProcessor::processBlock (juce::AudioBuffer<double>& b, juce::MidiBuffer&)
{
    dsp->process (b.getNumSamples(), b.getArrayOfWritePointers(), b.getArrayOfWritePointers());
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& b, juce::MidiBuffer&)
{
    dsp->processBypass (b.getNumSamples(), b.getArrayOfWritePointers(), b.getArrayOfWritePointers());
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& b, juce::MidiBuffer&)
{
    dsp->processBypass (b.getNumSamples(), b.getArrayOfWritePointers(), b.getArrayOfWritePointers());
}

void BaseProcessor::pushParametersToDsp() {}

} // namespace TKA
