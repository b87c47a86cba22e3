#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TKA
{

// A component that shows one level between 0 and 1, told from outside.
class Meter : public juce::Component
{
public:
    explicit Meter (juce::Rectangle<int> bounds);
    ~Meter() override;

    void paint (juce::Graphics& g) override = 0;

    // Clamps to 0 ... 1. A level approximately equal to the current one is
    // ignored, compared before clamping: a resting level inside the range
    // never repaints, one held outside it repaints on every call.
    virtual void setLevel (double newLevel);

    double getLevel() const noexcept { return level; }

    std::function<juce::String (double)> valueFormatter;
    juce::Label* valueLabel = nullptr; // not owned

private:
    double level = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

//==============================================================================
// A needle with a drop shadow, swinging about a pivot below the component;
// the scale is part of the background art.
class NeedleMeter : public Meter
{
public:
    explicit NeedleMeter (juce::Rectangle<int> bounds);
    ~NeedleMeter() override;

    void paint (juce::Graphics& g) override;

    juce::Point<float> getPivot() const noexcept;
    juce::Point<float> getNeedleTip() const noexcept;

    juce::Colour needleColour { 0xff000000 };
    juce::Colour shadowColour { 0xc3777a7d };
    float sweepDegrees = 112.5f;
    float needleLength = 110.0f;
    float pivotOffsetX = 0.5f;
    float pivotOffsetY = 27.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleMeter)
};

} // namespace TKA
