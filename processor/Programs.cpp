#include "processor/BaseProcessor.h"

namespace TKA
{

int BaseProcessor::getNumPrograms() { return 1; }
int BaseProcessor::getCurrentProgram() { return 0; }
void BaseProcessor::setCurrentProgram (int) {}
const juce::String BaseProcessor::getProgramName (int) { return {}; }
void BaseProcessor::changeProgramName (int, const juce::String&) {}

} // namespace TKA
