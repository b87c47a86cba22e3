#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/About.h"
#include "editor/FilmstripControls.h"
#include "editor/Menu.h"
#include "editor/Meters.h"
#include "editor/PresetManager.h"
#include "processor/BaseProcessor.h"

namespace TKA
{

// An invisible click area.
class TransparentButton : public juce::Button
{
public:
    TransparentButton() : juce::Button ("TransparentButton") {}
    void paintButton (juce::Graphics&, bool, bool) override {}
};

// A component with a lit flag that only the editor's timer sets.
// Subclasses draw their own art; the base shows a plain red light.
class Lamp : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

    bool lit = false;
};

// The plug-in window every product editor builds on: background, bottom bar,
// About panel, settings menu, preset selector, and the registered controls,
// meters and lamps with their parameter attachments.
class BaseEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit BaseEditor (BaseProcessor& p);
    ~BaseEditor() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;
    void timerCallback() override;

    void addSlider (juce::Slider* slider, int index);
    void addButton (juce::Button* button, int index);

    // What addSlider and addButton do, on any pair of control and attachment
    // arrays: show the control, keep it, name it after parameter `index` and
    // attach it to that parameter.
    template <typename Control, typename Attachment>
    void attachControl (Control* control, int index, juce::OwnedArray<Control>& controls,
                        juce::OwnedArray<Attachment>& attachments)
    {
        addAndMakeVisible (control);
        controls.add (control);
        control->setComponentID (baseProcessor.paramIds[index]);
        attachments.add (new Attachment (baseProcessor.valueTreeState, baseProcessor.paramIds[index], *control));
    }

    BaseProcessor& baseProcessor;
    int bottomBarHeight = 29;
    Menu menu;
    int baseWidth = 0;
    int baseHeight = 0;
    juce::ImageComponent background;
    ImageButton settingsButton;
    TransparentButton aboutHotspot;
    ImageButton bannerButton;
    PresetManager presetManager;
    About about;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    juce::HashMap<int, Meter*> meters;
    juce::OwnedArray<juce::Slider> choiceSliders;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> choiceSliderAttachments;
    juce::HashMap<int, Lamp*> lamps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseEditor)
};

} // namespace TKA
