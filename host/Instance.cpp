/*
 * Drives one plug-in processor the way an AAX wrapper would, from setting channels and parameters
 * to processing blocks and saving or restoring state. The processor is created once in the
 * constructor and lives as long as the instance, so the raw meter pointers into its parameter list
 * stay usable. Call prepare before process, because the stored sample rate starts at 0 and is
 * reused for every later preparation. Operations that can be refused report it through their
 * return value, and the text setters return an empty string for success. The master bypass is held
 * here, not in the processor, and takes effect in process.
 */
#include "host/Instance.h"

#include "host/Describe.h"
#include "host/Numbers.h"
#include "host/SafeFiles.h"
#include "processor/BaseProcessor.h"

#include <algorithm>
#include <cmath>

namespace TKA::host
{

namespace
{
// A state chunk is a few hundred bytes; a file far larger is not one.
constexpr juce::int64 maxStateBytes = 16 << 20;

juce::String quoted (const juce::String& text) { return "'" + text + "'"; }

// Puts lastJoin between the final two items and commas between the rest: A, B and C with " or "
// give "A, B or C". One item comes back alone, and an empty list gives an empty string.
juce::String joinAsList (const juce::StringArray& items, const char* lastJoin)
{
    if (items.size() <= 1)
        return items.joinIntoString ({});
    return items.joinIntoString (", ", 0, items.size() - 1) + lastJoin + items[items.size() - 1];
}

// True when the typed number is the shown one to within the shown decimals
// ("7" and "7.001" show as "7.00"). A number out of range shows as the
// nearest end of the range, so "11" showing "10.00" is not.
bool isSameNumber (const juce::String& shown, const juce::String& typed)
{
    const auto a = parseDecimalNumber (shown.trim()), b = parseDecimalNumber (typed.trim());
    if (! a || ! b)
        return false;
    // The tolerance is half of the last shown decimal. "7.00" has two decimals, so 7.004 matches
    // and 7.01 does not; the tiny extra term absorbs floating-point rounding at the edge.
    const auto decimals = shown.containsChar ('.') ? shown.fromFirstOccurrenceOf (".", false, false).length() : 0;
    return std::abs (*a - *b) <= 0.5 * std::pow (10.0, -decimals) + 1.0e-9;
}

// Always returns false, so a caller can store the reason and leave in one statement. The error
// pointer may be null.
bool fail (juce::String* error, const juce::String& why)
{
    if (error != nullptr)
        *error = why;
    return false;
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
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono()
                   : numChannels == 2 ? juce::AudioChannelSet::stereo()
                   : numChannels > 0  ? juce::AudioChannelSet::discreteChannels (numChannels)
                                      : juce::AudioChannelSet::disabled();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    // Asked before anything is touched, so a refused layout leaves the processor prepared and
    // running as it was.
    if (! processor->checkBusesLayoutSupported (layout))
        return false;

    // A prepared size above 0 means prepare has run. Resources are then released before the layout
    // changes and prepared again afterwards with the same rate and block size.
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
    // Input and output share one buffer, so it needs room for the wider side.
    return std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
}

// Meters are left out, so asking to set one is answered like an unknown ID. Returns null when
// nothing matches.
juce::AudioProcessorParameter* Instance::findParameter (const juce::String& parameterId) const
{
    for (auto* parameter : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID == parameterId && ! isMeterCategory (parameter->getCategory()))
                return parameter;
    return nullptr;
}

juce::String Instance::unknownParameter (const juce::String& parameterId) const
{
    juce::StringArray ids;
    for (auto* parameter : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (! isMeterCategory (parameter->getCategory()))
                ids.add (withId->paramID);
    // The master bypass is not one of the processor's parameters, so it has to be added to the
    // list by hand.
    ids.add (masterBypassId);
    return "no parameter " + parameterId + " (the host parameters are " + joinAsList (ids, " and ") + ")";
}

// Takes a value already scaled to 0 to 1. The gesture calls bracket the change so that listeners
// see one complete edit.
void Instance::setNormalised (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

juce::String Instance::setRawValue (const juce::String& parameterId, const juce::String& rawValue)
{
    const auto raw = parseDecimalNumber (rawValue);

    if (parameterId == masterBypassId)
    {
        if (! raw || (*raw != 0.0 && *raw != 1.0))
            return juce::String (masterBypassId) + " takes the raw value 0 or 1, not " + quoted (rawValue);
        masterBypass = *raw == 1.0;
        return {};
    }

    auto* parameter = findParameter (parameterId);
    if (parameter == nullptr)
        return unknownParameter (parameterId);

    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    // A parameter without a range of its own is treated as 0 to 1, where raw and normalised values
    // are the same.
    const auto range = ranged != nullptr ? ranged->getNormalisableRange() : juce::NormalisableRange<float> (0.0f, 1.0f);
    // The interval test also keeps the remainder check below from dividing by zero.
    const bool whole = parameter->isDiscrete() && range.interval > 0.0f;

    const auto refusal = parameterId + " takes a raw value from " + juce::String (range.start) + " to "
                       + juce::String (range.end) + (whole ? " (a whole number)" : "") + ", not " + quoted (rawValue);

    // Must come before the whole-number check, which reads the parsed number without testing that
    // there is one.
    if (! raw || *raw < range.start || *raw > range.end)
        return refusal;
    // With a range of 0 to 2 and an interval of 1, a raw 1 leaves no remainder and passes, while
    // 1.5 leaves 0.5 and is refused.
    if (whole && std::fmod (*raw - range.start, (double) range.interval) != 0.0)
        return refusal;

    // For a linear range of 0 to 2, a raw 1 becomes 0.5 here.
    setNormalised (*parameter, ranged != nullptr ? ranged->convertTo0to1 ((float) *raw) : (float) *raw);
    return {};
}

juce::String Instance::setValueText (const juce::String& parameterId, const juce::String& text)
{
    if (parameterId == masterBypassId)
    {
        // The texts of the framework's switches, read as exactly as its choices.
        if (text != "On" && text != "Off")
            return juce::String (masterBypassId) + " takes the value text On or Off, not " + quoted (text);
        masterBypass = text == "On";
        return {};
    }

    auto* parameter = findParameter (parameterId);
    if (parameter == nullptr)
        return unknownParameter (parameterId);

    // The parameter reads any text; take it only when what it then shows
    // is what was typed.
    const auto normalised = parameter->getValueForText (text);
    const auto shown = std::isfinite (normalised) ? parameter->getText (normalised, 1024) : juce::String();
    // Letter case and outer spaces are forgiven in a text match. A number may also match by value,
    // so "7" is taken where the parameter shows "7.00".
    const bool taken = std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f
                    && (shown.equalsIgnoreCase (text.trim()) || isSameNumber (shown, text));

    if (! taken)
    {
        const auto choices = parameter->getAllValueStrings();
        // Without a list of choices, the message quotes the texts shown at both ends of the
        // normalised range.
        const auto accepted = ! choices.isEmpty()
                                ? "the value text " + joinAsList (choices, " or ")
                                : "a value text from " + parameter->getText (0.0f, 1024) + " to " + parameter->getText (1.0f, 1024);
        return parameterId + " takes " + accepted + ", not " + quoted (text);
    }

    setNormalised (*parameter, normalised);
    return {};
}

bool Instance::setParameter (const juce::String& parameterId, const juce::String& value)
{
    // Anything that parses as a number goes only to the raw setter. On a knob with a raw range of
    // 0 to 1, "7" is therefore refused here even if setValueText would take it.
    return (parseDecimalNumber (value) ? setRawValue (parameterId, value) : setValueText (parameterId, value)).isEmpty();
}

// Resets both block sizes, so a smaller size than before also lowers the point at which process
// prepares again.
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

        // After preparing for 1024, a block of 512 only updates the size details, while one of
        // 2048 prepares again. The larger size is then kept, so going back to 1024 needs no new
        // preparation.
        if (lastBlockSize > preparedBlockSize)
        {
            preparedBlockSize = lastBlockSize;
            processor->prepareToPlay (sampleRate, preparedBlockSize);
        }
    }

    {
        // Limited to this scope, so the caller's floating-point mode is restored once the plug-in
        // returns.
        const juce::ScopedNoDenormals noDenormals;
        if (bypassed || masterBypass)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    // Bypassed blocks are read too. A block refused at the top never gets here and leaves the
    // previous readings in place.
    for (int j = 0; j < numMeters; ++j)
        meterValues[j] = meters[j]->getValue();
}

float Instance::getMeterValue (int meterIndex) const
{
    // An index outside the registered meters reads as 0.
    return juce::isPositiveAndBelow (meterIndex, numMeters) ? meterValues[meterIndex] : 0.0f;
}

bool Instance::saveState (const juce::File& file, juce::String* error) const
{
    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    OutputFile output (file);
    if (! output.replaceWith (chunk.getData(), chunk.getSize()))
        return fail (error, output.getError());
    return true;
}

bool Instance::restoreState (const juce::File& file, juce::String* error)
{
    const auto unreadable = checkInputFile (file, maxStateBytes);
    if (unreadable.isNotEmpty())
        return fail (error, unreadable);

    juce::MemoryBlock chunk;
    if (! file.loadFileAsData (chunk))
        return fail (error, "it cannot be read");
    if (chunk.isEmpty())
        return fail (error, "it is empty");

    // The processor ignores a chunk it refuses without a word; one it takes
    // replaces its whole state tree.
    auto* base = dynamic_cast<BaseProcessor*> (processor.get());
    // Copying a ValueTree copies a reference to the same shared data, so this remembers which tree
    // was in place, not what it contained.
    const auto before = base != nullptr ? base->valueTreeState.state : juce::ValueTree();

    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());

    // Equality here means the same underlying tree. Restoring a chunk with identical settings
    // still counts as taken, because the tree itself is replaced. A processor that is not a
    // BaseProcessor cannot be checked this way and is reported as successful.
    if (base != nullptr && base->valueTreeState.state == before)
        return fail (error, "the plug-in did not take it (it is not a state chunk the plug-in saved, or it is damaged)");
    return true;
}

} // namespace TKA::host
