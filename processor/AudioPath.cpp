#include "processor/BaseProcessor.h"

#include "dsp/ApproximatelyEqual.h"

#include <cmath>

namespace TKA
{

namespace
{
// A raw value is sent again once it has moved this far from the value last sent.
constexpr float pushThreshold = 0.0001f;
} // namespace

void BaseProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    // After an earlier preparation, whatever rate it recorded, a new
    // configuration re-designs the DSP back to its construction values.
    if (preparedBefore.exchange (true, std::memory_order_relaxed)
        && (! approximatelyEqual (sampleRate, lastSampleRate.load())
            || lastBlockSize.load() != maximumExpectedSamplesPerBlock
            || lastNumInputs.load() != numInputs
            || lastNumOutputs.load() != numOutputs))
    {
        forceParameterUpdate.store (true, std::memory_order_relaxed);
    }

    lastSampleRate.store (sampleRate);
    lastBlockSize.store (maximumExpectedSamplesPerBlock);
    lastNumInputs.store (numInputs);
    lastNumOutputs.store (numOutputs);

    if (dsp == nullptr)
        return;

    dsp->prepare (sampleRate, maximumExpectedSamplesPerBlock, numInputs, numOutputs);
    setLatencySamples (dsp->latency);
}

template <typename Sample>
void BaseProcessor::processWithDsp (juce::AudioBuffer<Sample>& buffer)
{
    ignoreNextProgramChange.store (false, std::memory_order_relaxed);

    if (dsp == nullptr)
        return;

    pushParametersToDsp();

    auto* const* channels = buffer.getArrayOfWritePointers();
    dsp->process (buffer.getNumSamples(), channels, channels);
}

template <typename Sample>
void BaseProcessor::processBypassedWithDsp (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    if (getLatencySamples() != 0 && dsp != nullptr)
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        dsp->processBypass (buffer.getNumSamples(), channels, channels);
        return;
    }

    // Not prepared yet: the framework's plain pass-through, which leaves the
    // MIDI alone.
    juce::AudioProcessor::processBlockBypassed (buffer, midi);
}

void BaseProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithDsp (buffer);
}

void BaseProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processWithDsp (buffer);
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBypassedWithDsp (buffer, midi);
}

void BaseProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBypassedWithDsp (buffer, midi);
}

void BaseProcessor::pushParametersToDsp()
{
    for (int i = 0; i < numParams; ++i)
    {
        const float raw = rawValues[i]->load();

        // Compared with the value last sent, so a slow creep still arrives.
        if (std::abs (lastSentValues[i] - raw) >= pushThreshold
            || forceParameterUpdate.load (std::memory_order_relaxed))
        {
            lastSentValues[i] = raw;
            dsp->setParameter (i, raw);
            parameterChanged (i, raw);
        }
    }

    forceParameterUpdate.store (false, std::memory_order_relaxed);

    // The host reads the meter after the block, so it shows what the previous
    // block left behind.
    for (int j = 0; j < numMeterParams; ++j)
    {
        const auto value = (float) dsp->getOutputParameterValue (j);

        if (auto* meter = valueTreeState.getParameter (meterParamIds[j]))
        {
            meter->beginChangeGesture();
            meter->setValue (value);
            meter->sendValueChangedMessageToListeners (value);
            meter->endChangeGesture();
        }
    }
}

} // namespace TKA
