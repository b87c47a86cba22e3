#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/BaseProcessor.h"

namespace TKA
{

// A drop-down list of the processor's factory presets; picking one loads it.
class PresetManager : public juce::Component
{
public:
    explicit PresetManager (BaseProcessor& processor);
    ~PresetManager() override;

    void resized() override;

    BaseProcessor& processor;
    juce::ComboBox comboBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace TKA
