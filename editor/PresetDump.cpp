/*
 * Turns the current control values into text and writes it to a file. compose() reads the controls
 * and uses each component ID to find the matching choice parameter; write() passes the finished
 * text on as UTF-8 bytes.
 */
#include "editor/PresetDump.h"

#include "editor/Settings.h"

#include <cmath>

namespace TKA::PresetDump
{

namespace
{
const juce::String lineEnd ("\r\n");

// The choice text of a state; empty when the ID names no choice parameter or
// the state is outside its list.
juce::String choiceText (juce::AudioProcessorValueTreeState& state, const juce::String& id, int index)
{
    // An unknown ID gives a null parameter, which the cast passes through as null. An index
    // outside the list gives an empty string.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id)))
        return choice->choices[index];
    return {};
}
} // namespace

juce::String valueText (double value) { return juce::String (value); }

juce::String compose (const juce::String& productName,
                      const juce::OwnedArray<juce::Slider>& sliders,
                      const juce::OwnedArray<juce::Button>& buttons,
                      const juce::OwnedArray<juce::Slider>& choiceSliders,
                      juce::AudioProcessorValueTreeState& state)
{
    juce::String text;
    text << "Preset for " << productName << lineEnd << lineEnd;

    for (auto* slider : sliders)
        text << slider->getComponentID() << ": " << valueText (slider->getValue()) << lineEnd;

    for (auto* button : buttons)
    {
        const auto id = button->getComponentID();
        // The digit doubles as the index into the choice list, so the second choice names the on
        // state.
        const int digit = button->getToggleState() ? 1 : 0;
        text << id << ": " << digit << " " << choiceText (state, id, digit) << lineEnd;
    }

    for (auto* slider : choiceSliders)
    {
        const auto id = slider->getComponentID();
        const auto value = slider->getValue();
        // NaN fails the comparison and becomes 0, as do values too large for an int.
        const int number = std::abs (value) < 2.0e9 ? (int) value : 0;
        text << id << ": " << number << " " << choiceText (state, id, number) << lineEnd;
    }

    return text;
}

bool write (const juce::File& file, const juce::String& text)
{
    // The byte count leaves out the terminating zero, so none ends up in the file.
    return Settings::replaceFileContents (file, { text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

} // namespace TKA::PresetDump
