/*
 * Builds the whole window in the constructor: image controls are created at fixed pixel bounds and
 * tied to parameters through the base class, then the needle meter and the timer are set up. The
 * stored settings come last because they act on controls that must already exist.
 */
#include "editor/QuorvelEditor.h"

#include "dsp/Parameters.h"

namespace TKA
{

QuorvelEditor::QuorvelEditor (BaseProcessor& p)
    : BaseEditor (p)
{
    auto* powerLamp = new Toggle ("Power_png", { 54, 75, 70, 81 });
    // This lamp and the switch created next share Param::Power, so one change reaches both; the
    // lamp alone has inverted set.
    powerLamp->inverted = true;
    addButton (powerLamp, Param::Power);

    addButton (new Toggle ("PowerSwitch_png", { 128, 55, 75, 130 }), Param::Power);
    addSlider (new Knob ("KnobGain_png", { 185, 37, 154, 162 }), Param::Gain);
    addSlider (new Knob ("KnobPeakReduction_png", { 595, 38, 154, 162 }), Param::PeakRedc);
    addButton (new Toggle ("CompSwitch_png", { 740, 55, 75, 130 }), Param::Mode);

    auto* needle = new NeedleMeter ({ 368, 38, 196, 109 });
    needle->needleColour = juce::Colour (0xff000000);
    needle->shadowColour = juce::Colour (0xc3777a7d);
    needle->sweepDegrees = 112.5f;
    needle->needleLength = 110.0f;
    needle->pivotOffsetX = 0.5f;
    needle->pivotOffsetY = 27.5f;
    addAndMakeVisible (needle);

    if (meters.contains (0))
        delete meters[0];
    meters.set (0, needle);

    // A timer that already runs keeps its interval; otherwise 41 ms gives about 24 ticks a second.
    if (! isTimerRunning())
        startTimer (meterTimerIntervalMs);

    // The meter-source switch drives a choice parameter: the same steps as
    // addSlider, on the choice-slider arrays.
    attachControl<juce::Slider> (new ThreeWaySwitch ("VUSwitch_png", { 810, 55, 75, 130 }, true), Param::VULevel,
                                 choiceSliders, choiceSliderAttachments);

    aboutHotspot.setBounds (425, 159, 81, 81);
    about.versionLabel.setTopLeftPosition (575, 55);

    // Last, once every knob is registered.
    menu.loadSettings();
}

QuorvelEditor::~QuorvelEditor() = default;

} // namespace TKA
