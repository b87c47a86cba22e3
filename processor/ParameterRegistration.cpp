#include "processor/BaseProcessor.h"

namespace TKA
{

void BaseProcessor::createFloatParameter (int, const juce::String&, float, float, float, const juce::String&, int, bool) {}
void BaseProcessor::createChoiceParameter (int, const juce::String&, const juce::StringArray&, int) {}
void BaseProcessor::createMeterParameter (int, const juce::String&, juce::AudioProcessorParameter::Category) {}
void BaseProcessor::setParameterValue (int, float) {}

} // namespace TKA
