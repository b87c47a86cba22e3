#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace TKA
{
class BaseProcessor;
}

// The text and the look of the "Plugin/DAW Info..." box.
namespace TKA::PluginInfo
{

// The framework's name of a plug-in format; empty for a value it does not know.
juce::String formatName (int wrapperType);

// The eleven-line report, lines joined by single line feeds.
juce::String text (const BaseProcessor& processor, const juce::String& hostDescription);

// One "OK" button, no icon, titled with the product name.
juce::MessageBoxOptions options (const juce::String& message, juce::Component* associatedComponent);

} // namespace TKA::PluginInfo
