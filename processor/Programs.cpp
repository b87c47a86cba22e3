#include "processor/BaseProcessor.h"

namespace TKA
{

namespace
{
// Out-of-range indices are limited, never refused. Needs at least one preset.
int limitPresetIndex (int index, int numPresets)
{
    if (index >= numPresets)
        return numPresets - 1;

    return index < 1 ? 0 : index;
}
} // namespace

int BaseProcessor::getNumPrograms()
{
    return numPresets;
}

int BaseProcessor::getCurrentProgram()
{
    return currentPreset;
}

// The values go through the host-notifying path but without a gesture: a
// preset load is no automation the host should record.
void BaseProcessor::setCurrentProgram (int index)
{
    // A host's program change straight after a restore, before any block,
    // would overwrite the state it has just restored.
    if (ignoreNextProgramChange.exchange (false, std::memory_order_relaxed))
        return;

    if (numPresets <= 0)
        return;

    currentPreset = limitPresetIndex (index, numPresets);
    const auto& preset = presets[currentPreset];
    const int count = juce::jmin (preset.numValues, numParams);

    for (int j = 0; j < count; ++j)
    {
        if (auto* parameter = valueTreeState.getParameter (paramIds[j]))
        {
            parameter->setValue (preset.values[j]);
            parameter->sendValueChangedMessageToListeners (preset.values[j]);
        }
    }

    ignoreNextProgramChange.store (false, std::memory_order_relaxed);
}

const juce::String BaseProcessor::getProgramName (int index)
{
    if (numPresets <= 0)
        return {};

    return presets[limitPresetIndex (index, numPresets)].name;
}

// Factory preset names are fixed.
void BaseProcessor::changeProgramName (int, const juce::String&)
{
}

} // namespace TKA
