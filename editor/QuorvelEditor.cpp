#include "editor/QuorvelEditor.h"

#include "editor/Layout.h"

namespace TKA
{

QuorvelEditor::QuorvelEditor (BaseProcessor& p)
    : BaseEditor (p)
{
    auto* powerLamp = new Toggle ("Power_png", Layout::powerLamp);
    powerLamp->inverted = true;
    addButton (powerLamp, 0);

    addButton (new Toggle ("PowerSwitch_png", Layout::powerSwitch), 0);
    addSlider (new Knob ("KnobGain_png", Layout::gainKnob), 1);
    addSlider (new Knob ("KnobPeakReduction_png", Layout::peakReductionKnob), 2);
    addButton (new Toggle ("CompSwitch_png", Layout::modeSwitch), 3);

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
    attachControl<juce::Slider> (new ThreeWaySwitch ("VUSwitch_png", Layout::meterSourceSwitch, true), 4,
                                 choiceSliders, choiceSliderAttachments);

    aboutHotspot.setBounds (Layout::aboutHotspot);
    about.versionLabel.setTopLeftPosition (Layout::versionLabel);

    // Last, once every knob is registered.
    menu.loadSettings();
}

QuorvelEditor::~QuorvelEditor() = default;

} // namespace TKA
