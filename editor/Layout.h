#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the product's window puts its controls, in logical pixels relative to the
// editor. The editor places its controls here and the art generator (tools/art)
// draws the background around the same rectangles, so the two cannot drift apart.
namespace TKA::Layout
{

inline const juce::Rectangle<int> powerLamp { 54, 75, 70, 81 };
inline const juce::Rectangle<int> powerSwitch { 128, 55, 75, 130 };
inline const juce::Rectangle<int> gainKnob { 185, 37, 154, 162 };
inline const juce::Rectangle<int> peakReductionKnob { 595, 38, 154, 162 };
inline const juce::Rectangle<int> modeSwitch { 740, 55, 75, 130 };
inline const juce::Rectangle<int> needleMeter { 368, 38, 196, 109 };
inline const juce::Rectangle<int> meterSourceSwitch { 810, 55, 75, 130 };
inline const juce::Rectangle<int> aboutHotspot { 425, 159, 81, 81 };

// Top left of the About panel's version label; the panel keeps the label's size.
inline const juce::Point<int> versionLabel { 575, 55 };

// The needle meter's geometry, which the meter face's scale is drawn to.
constexpr float needleSweepDegrees = 112.5f;
constexpr float needleLength = 110.0f;
constexpr float needlePivotOffsetX = 0.5f;
constexpr float needlePivotOffsetY = 27.5f;

} // namespace TKA::Layout
