#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The GUI settings file: the mapping between menu IDs, the texts kept in the
// file and what each setting does, and the file's exact written form.
namespace TKA::Settings
{

inline constexpr const char* knobModeKey = "knob_mode";
inline constexpr const char* knobSensitivityKey = "knob_sensitivity";
inline constexpr const char* guiSizeKey = "gui_size";

// Knob mode: 1 linear, 2 circular.
juce::String knobModeText (int id);
int knobModeId (const juce::String& text);
juce::Slider::SliderStyle knobStyle (int id);

// Knob sensitivity: 3 normal, 4 medium, 5 low.
juce::String knobSensitivityText (int id);
int knobSensitivityId (const juce::String& text);
int dragDistance (int id);

// GUI size: 6 to 11 for xs to xxl.
juce::String guiSizeText (int id);
int guiSizeId (const juce::String& text);
float guiScale (int id);

// Linear vertical sliders (the three-way switches) keep their style.
void applyKnobMode (const juce::OwnedArray<juce::Slider>& sliders, int id);
void applyDragDistance (const juce::OwnedArray<juce::Slider>& sliders, int id);

// The file's contents as parsed JSON. The file is 82 bytes; one that is not a
// regular file (a pipe, a device, a link to one), is larger than
// maxFileBytes or nests deeper than maxNesting is never handed to the
// parser and reads as void, like any file that cannot be read, so the
// editor opens at once with the defaults. Nothing is written.
inline constexpr int maxFileBytes = 64 * 1024;
inline constexpr int maxNesting = 4;
juce::var readFile (const juce::File& file);

// True when no object or array in the JSON text nests deeper than the
// limit (brackets inside strings do not count).
bool nestsNoDeeperThan (const juce::String& json, int limit);

// The file's bytes: one property a line, CR LF line ends, none after the
// closing brace.
juce::MemoryBlock toFileBytes (juce::DynamicObject& settings);

// Writes the bytes to a temporary file beside the target and moves it over
// the target, so the old file survives anything that goes wrong on the way.
bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes);

} // namespace TKA::Settings
