#include "processor/BaseProcessor.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace TKA
{

namespace
{
// Value text of a float parameter: the display value in hundredths, at least
// three digits, at most five characters, then the label. The host's length
// request is ignored.
juce::AudioParameterFloatAttributes::StringFromValue makeValueToText (float displayMin, float displayMax,
                                                                      const juce::String& label)
{
    return [displayMin, displayMax, label] (float value, int /*maximumLength*/) {
        const auto x = (float) ((double) value * ((double) displayMax - (double) displayMin) + (double) displayMin);
        auto hundredths = std::round ((double) x * 100.0);

        // Keeps the conversion to int defined for any input the framework hands over.
        if (! std::isfinite (hundredths))
            hundredths = 0.0;
        hundredths = juce::jlimit ((double) std::numeric_limits<int>::min() + 1.0,
                                   (double) std::numeric_limits<int>::max(), hundredths);
        const auto n = (int) hundredths;

        auto digits = juce::String (std::abs (n));
        while (digits.length() < 3)
            digits = "0" + digits;

        auto text = digits.dropLastCharacters (2) + "." + digits.getLastCharacters (2);
        if (n < 0)
            text = "-" + text;

        return text.substring (0, 5) + label;
    };
}

// The framework's number reader takes "nan" and "inf" (any case, signed,
// "infinity" too) as numbers; typed, they are words like any other text.
bool startsWithNonFiniteWord (const juce::String& text)
{
    auto rest = text.trimStart();
    if (rest.startsWithChar ('+') || rest.startsWithChar ('-'))
        rest = rest.substring (1);

    return rest.startsWithIgnoreCase ("nan") || rest.startsWithIgnoreCase ("inf");
}

// Reads the leading number of a typed text on the display scale; anything
// after it (a label, say) is ignored, and a text that is not a number reads
// as 0. The framework limits the result, but passes NaN through.
juce::AudioParameterFloatAttributes::ValueFromString makeTextToValue (float displayMin, float displayMax)
{
    return [displayMin, displayMax] (const juce::String& text) {
        const auto typed = startsWithNonFiniteWord (text) ? 0.0f : (float) text.getDoubleValue();
        const auto value = (float) (((double) typed - (double) displayMin) / ((double) displayMax - (double) displayMin));
        return std::isnan (value) ? 0.0f : value;
    };
}

juce::NormalisableRange<float> unitRange()
{
    return { 0.0f, 1.0f, 0.0f, 1.0f, false };
}
} // namespace

// The int selects nothing: every float parameter shows two decimals. The bool
// is the parameter's automatable flag.
void BaseProcessor::createFloatParameter (int index, const juce::String& name, float defaultValue,
                                          float displayMin, float displayMax, const juce::String& label,
                                          int /*numDecimals*/, bool automatable)
{
    if (index < 0 || index >= maxParams)
        return;

    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withStringFromValueFunction (makeValueToText (displayMin, displayMax, label))
                                .withValueFromStringFunction (makeTextToValue (displayMin, displayMax))
                                .withMeta (false)
                                .withAutomatable (automatable);

    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { name, 1 }, name, unitRange(), defaultValue, attributes));

    rawValues[index] = valueTreeState.getRawParameterValue (name);
    lastSentValues[index] = defaultValue;
    paramIds[index] = name;
    ++numParams;
}

void BaseProcessor::createChoiceParameter (int index, const juce::String& name,
                                           const juce::StringArray& choices, int defaultIndex)
{
    if (index < 0 || index >= maxParams)
        return;

    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { name, 1 }, name, choices, defaultIndex));

    rawValues[index] = valueTreeState.getRawParameterValue (name);
    lastSentValues[index] = (float) defaultIndex;
    paramIds[index] = name;
    ++numParams;
}

void BaseProcessor::createMeterParameter (int meterIndex, const juce::String& parameterId,
                                          juce::AudioProcessorParameter::Category category)
{
    if (meterIndex < 0 || meterIndex >= maxMeterParams)
        return;

    valueTreeState.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { parameterId, 1 }, parameterId, unitRange(), 0.0f,
        juce::AudioParameterFloatAttributes().withCategory (category)));

    meterParamIds[meterIndex] = parameterId;
    ++numMeterParams;
}

// A complete host gesture, so the host can record the change as automation.
void BaseProcessor::setParameterValue (int index, float normalisedValue)
{
    if (index < 0 || index >= numParams)
        return;

    if (auto* parameter = valueTreeState.getParameter (paramIds[index]))
    {
        parameter->beginChangeGesture();
        parameter->setValue (normalisedValue);
        parameter->sendValueChangedMessageToListeners (normalisedValue);
        parameter->endChangeGesture();
    }
}

} // namespace TKA
