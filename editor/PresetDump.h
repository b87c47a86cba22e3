#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The plain-text listing of the editor's control values that "Save Preset..."
// writes. Nothing reads it back.
namespace TKA::PresetDump
{

// A slider's value as the listing shows it: at most six significant digits.
juce::String valueText (double value);

// The whole file text, CR LF after every line: the header, a blank line,
// then the knobs, the on/off buttons and the choice sliders in list order.
juce::String compose (const juce::String& productName,
                      const juce::OwnedArray<juce::Slider>& sliders,
                      const juce::OwnedArray<juce::Button>& buttons,
                      const juce::OwnedArray<juce::Slider>& choiceSliders,
                      juce::AudioProcessorValueTreeState& state);

// Replaces the file whole with the text, or leaves it untouched on failure.
bool write (const juce::File& file, const juce::String& text);

} // namespace TKA::PresetDump
