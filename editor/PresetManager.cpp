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

    // By the item's ID, not its position: once a record is skipped the two
    // differ for every later item.
    comboBox.onChange = [this] { processor.setCurrentProgram (comboBox.getSelectedId() - 1); };

    addAndMakeVisible (comboBox);
}

PresetManager::~PresetManager() = default;

void PresetManager::resized()
{
    comboBox.setBounds (0, 0, getWidth(), getHeight());
}

} // namespace TKA
