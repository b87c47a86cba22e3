#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace TKA
{

// Every control here draws one frame of a vertical filmstrip (frames of equal
// height, frame 0 on top), scaled to the control's bounds, and nothing else.

// The image of that name from a generated resource table (its
// getNamedResource), decoded once per process through the image cache; an
// invalid image when the name is unknown.
using ResourceLookup = const char* (*) (const char* resourceName, int& size);
juce::Image loadResourceImage (ResourceLookup getNamedResource, const char* resourceName);

// The strip of that name from the product's resources.
juce::Image loadProductStrip (const juce::String& resourceName);

// Draws frame `frame` of `strip` scaled to fill (0, 0, width, height).
void drawStripFrame (juce::Graphics& g, const juce::Image& strip, int frame,
                     int frameWidth, int frameHeight, int width, int height);

// Frame of a slider value, truncated toward zero.
int sliderFrameIndex (const juce::Slider& slider, int numFrames);

//==============================================================================
// A push button: frame upDownFrames[0] while up, upDownFrames[1] while down.
class ImageButton : public juce::Button
{
public:
    ImageButton (const juce::Image& image, juce::Rectangle<int> bounds);
    ~ImageButton() override;

    void setImage (const juce::Image& newImage, int newNumFrames);

    int upDownFrames[2] { 0, 1 };
    juce::Image image;
    int numFrames = 1;
    int frameWidth = 0;
    int frameHeight = 0;

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton)
};

//==============================================================================
// A rotary slider over a strip of 101 frames.
class Knob : public juce::Slider
{
public:
    Knob (const juce::String& resourceName, juce::Rectangle<int> bounds);
    ~Knob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    // Swaps the strip; the constructor loads it from the resources.
    void setStrip (const juce::Image& strip);

    std::function<void()> onRightMouseDown;
    std::function<void()> onRightMouseUp;
    bool snapEnabled = false;
    juce::Array<double> snapValues;
    juce::Array<double> snapThresholds;
    juce::Image image;
    int numFrames = 101;
    int frameWidth = 0;
    int frameHeight = 0;
    juce::String caption;
    const juce::Font* captionFont = nullptr; // kept alive by the owner
    juce::Colour captionColour;
    int captionX = 0;
    int captionY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

//==============================================================================
// A three-position vertical slider; `reversed` counts frames from the bottom.
class ThreeWaySwitch : public juce::Slider
{
public:
    ThreeWaySwitch (const juce::String& resourceName, juce::Rectangle<int> bounds, bool reversed);
    ~ThreeWaySwitch() override;

    void paint (juce::Graphics& g) override;

    void setStrip (const juce::Image& strip);

    bool reversed = false;
    int numFrames = 3;
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeWaySwitch)
};

//==============================================================================
// A two-state toggle: the top frame when on (the bottom one when `inverted`).
class Toggle : public juce::ToggleButton
{
public:
    Toggle (const juce::String& resourceName, juce::Rectangle<int> bounds);
    ~Toggle() override;

    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Replaces the button's painting entirely: no tick box, hover or pressed look.
    void paint (juce::Graphics& g) override;

    void setStrip (const juce::Image& strip);

    bool inverted = false;
    std::function<void()> onDoubleClick;
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};

} // namespace TKA
