#include "editor/QuorvelEditor.h"

#include "dsp/Parameters.h"
#include "editor/Layout.h"

namespace TKA
{

QuorvelEditor::QuorvelEditor (BaseProcessor& p)
    : BaseEditor (p)
{
    auto* powerLamp = new Toggle ("Power_png", Layout::powerLamp);
    powerLamp->inverted = true;
    addButton (powerLamp, Param::Power);

    addButton (new Toggle ("PowerSwitch_png", Layout::powerSwitch), Param::Power);
    addSlider (new Knob ("KnobGain_png", Layout::gainKnob), Param::Gain);
    addSlider (new Knob ("KnobPeakReduction_png", Layout::peakReductionKnob), Param::PeakRedc);
    addButton (new Toggle ("CompSwitch_png", Layout::modeSwitch), Param::Mode);

    auto* needle = new NeedleMeter (Layout::needleMeter);
    needle->needleColour = juce::Colour (0xff000000);
    needle->shadowColour = juce::Colour (0xc3777a7d);
    needle->sweepDegrees = Layout::needleSweepDegrees;
    needle->needleLength = Layout::needleLength;
    needle->pivotOffsetX = Layout::needlePivotOffsetX;
    needle->pivotOffsetY = Layout::needlePivotOffsetY;
    addAndMakeVisible (needle);

    if (meters.contains (0))
        delete meters[0];
    meters.set (0, needle);

    if (! isTimerRunning())
        startTimer (meterTimerIntervalMs);

    // The meter-source switch drives a choice parameter: the same steps as
    // addSlider, on the choice-slider arrays.
    attachControl<juce::Slider> (new ThreeWaySwitch ("VUSwitch_png", Layout::meterSourceSwitch, true), Param::VULevel,
                                 choiceSliders, choiceSliderAttachments);

    aboutHotspot.setBounds (Layout::aboutHotspot);
    about.versionLabel.setTopLeftPosition (Layout::versionLabel);

    // Last, once every knob is registered.
    menu.loadSettings();
}

QuorvelEditor::~QuorvelEditor() = default;

} // namespace TKA
