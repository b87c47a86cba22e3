#include "processor/BaseProcessor.h"

namespace TKA
{

void BaseProcessor::getStateInformation (juce::MemoryBlock&) {}
void BaseProcessor::setStateInformation (const void*, int) {}

} // namespace TKA
