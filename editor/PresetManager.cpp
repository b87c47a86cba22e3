#include "editor/PresetManager.h"

namespace TKA
{

PresetManager::PresetManager (BaseProcessor& p)
    : processor (p)
{
    comboBox.setTextWhenNothingSelected ("No preset Selected");

    for (int i = 0; i < processor.getNumPrograms() && i < BaseProcessor::maxPresets; ++i)
    {
        const auto& preset = processor.presets[i];

        if (preset.index != -1 && preset.name.isNotEmpty())
            comboBox.addItem (preset.name, preset.index + 1);
    }

    // The position among the listed items, which is the preset index as long
    // as no record was skipped before it.
    comboBox.onChange = [this] { processor.setCurrentProgram (comboBox.getSelectedItemIndex()); };

    addAndMakeVisible (comboBox);
}

PresetManager::~PresetManager() = default;

void PresetManager::resized()
{
    comboBox.setBounds (0, 0, getWidth(), getHeight());
}

} // namespace TKA
