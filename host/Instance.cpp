#include "host/Instance.h"

#include "host/Describe.h"

#include <algorithm>
#include <cmath>

namespace TKA::host
{

namespace
{
bool looksNumeric (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE")
        && trimmed.containsAnyOf ("0123456789");
}
} // namespace

Instance::Instance()
    : processor (createInstance (juce::AudioProcessor::wrapperType_AAX))
{
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

    // The host's meters, in registration order.
    for (auto* parameter : processor->getParameters())
        if (isMeterCategory (parameter->getCategory()) && numMeters < maxMeters)
            meters[numMeters++] = parameter;

    // The wrapper's buffer holds no MIDI for an effect without MIDI nodes,
    // but keep room so processing never allocates.
    midi.ensureSize (256);
}

bool Instance::setChannels (int numChannels)
{
    const auto set = numChannels == 1   ? juce::AudioChannelSet::mono()
                   : numChannels == 2   ? juce::AudioChannelSet::stereo()
                   : numChannels > 0    ? juce::AudioChannelSet::discreteChannels (numChannels)
                                        : juce::AudioChannelSet::disabled();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! processor->checkBusesLayoutSupported (layout))
        return false;

    const bool wasPrepared = preparedBlockSize > 0;
    if (wasPrepared)
        processor->releaseResources();

    if (! processor->setBusesLayout (layout))
        return false;

    if (wasPrepared)
        prepare (sampleRate, preparedBlockSize);

    return true;
}

int Instance::getNumChannels() const
{
    return std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
}

bool Instance::setParameter (const juce::String& parameterId, const juce::String& value)
{
    for (auto* parameter : processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr || withId->paramID != parameterId || isMeterCategory (parameter->getCategory()))
            continue;

        float normalised = 0.0f;

        if (looksNumeric (value))
        {
            const auto raw = value.getFloatValue();
            if (! std::isfinite (raw))
                return false;

            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                const auto& range = ranged->getNormalisableRange();
                if (raw < range.start || raw > range.end)
                    return false;
                normalised = ranged->convertTo0to1 (raw);
            }
            else
            {
                if (raw < 0.0f || raw > 1.0f)
                    return false;
                normalised = raw;
            }
        }
        else
        {
            normalised = parameter->getValueForText (value);
            if (! parameter->getText (normalised, 1024).equalsIgnoreCase (value.trim()))
                return false;
        }

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
        return true;
    }

    return false;
}

void Instance::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    preparedBlockSize = blockSize;
    lastBlockSize = blockSize;
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
}

void Instance::process (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    // The wrapper hands over as many channels as the wider side has; refuse
    // anything less rather than let the plug-in read past the table.
    if (buffer.getNumChannels() < getNumChannels() || buffer.getNumSamples() <= 0)
        return;

    // The wrapper tells the processor about every new block size, and
    // re-prepares it, on the audio thread, before a block longer than any
    // it prepared for.
    if (buffer.getNumSamples() != lastBlockSize)
    {
        lastBlockSize = buffer.getNumSamples();
        processor->setRateAndBufferSizeDetails (sampleRate, lastBlockSize);

        if (lastBlockSize > preparedBlockSize)
        {
            preparedBlockSize = lastBlockSize;
            processor->prepareToPlay (sampleRate, preparedBlockSize);
        }
    }

    {
        const juce::ScopedNoDenormals noDenormals;
        if (bypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    for (int j = 0; j < numMeters; ++j)
        meterValues[j] = meters[j]->getValue();
}

float Instance::getMeterValue (int meterIndex) const
{
    return juce::isPositiveAndBelow (meterIndex, numMeters) ? meterValues[meterIndex] : 0.0f;
}

bool Instance::saveState (const juce::File& file) const
{
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    return file.replaceWithData (chunk.getData(), chunk.getSize());
}

bool Instance::restoreState (const juce::File& file)
{
    juce::MemoryBlock chunk;
    if (! file.existsAsFile() || ! file.loadFileAsData (chunk))
        return false;

    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    return true;
}

} // namespace TKA::host
