/*
 * Paints buttons, knobs, switches and toggles by copying one frame out of a tall image. Setting a
 * strip stores it, works out the frame size through measureStrip() and asks for a repaint;
 * painting then turns the slider value or button state into a frame number for drawStripFrame().
 * The frame size is worked out only when a strip is set, so after changing numFrames the strip
 * must be set again.
 */
#include "editor/FilmstripControls.h"

#include "ProductResources.h"

namespace TKA
{

juce::Image loadResourceImage (ResourceLookup getNamedResource, const char* resourceName)
{
    int size = 0;
    const char* data = getNamedResource (resourceName, size);

    if (data == nullptr || size <= 0)
        return {};

    // The cache finds an image by the address of its data, so the bytes must stay at that address,
    // as compiled-in resources do.
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image loadProductStrip (const juce::String& resourceName)
{
    return loadResourceImage (ProductResources::getNamedResource, resourceName.toRawUTF8());
}

void drawStripFrame (juce::Graphics& g, const juce::Image& strip, int frame,
                     int frameWidth, int frameHeight, int width, int height)
{
    if (! strip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    g.drawImage (strip, 0, 0, width, height, 0, frame * frameHeight, frameWidth, frameHeight, false);
}

namespace
{
// The frame size of a strip of `frames` equal frames, stacked vertically;
// 0 x 0 for an invalid image.
void measureStrip (const juce::Image& strip, int frames, int& frameWidth, int& frameHeight)
{
    frameWidth = strip.isValid() ? strip.getWidth() : 0;
    // Whole-pixel division: a strip 1000 high with 101 frames gives 9 and leaves 91 rows over at
    // the bottom; one shorter than its frame count gives 0, and nothing is drawn.
    frameHeight = strip.isValid() && frames > 0 ? strip.getHeight() / frames : 0;
}
} // namespace

int sliderFrameIndex (const juce::Slider& slider, int numFrames)
{
    const double minimum = slider.getMinimum();
    const double maximum = slider.getMaximum();
    // Linear in the value, so a skew on the slider does not shift the frame. With 101 frames over
    // 0 to 1, 0.5 gives 50 and 0.999 gives 99. The range must not be empty, since its length is
    // the divisor.
    return (int) (((double) (numFrames - 1) / (maximum - minimum)) * (slider.getValue() - minimum));
}

//==============================================================================
ImageButton::ImageButton (const juce::Image& newImage, juce::Rectangle<int> bounds)
    : juce::Button ("ImageButton")
{
    setBounds (bounds);
    setImage (newImage, 1);
}

ImageButton::~ImageButton() = default;

void ImageButton::setImage (const juce::Image& newImage, int newNumFrames)
{
    numFrames = newNumFrames;
    image = newImage;
    measureStrip (image, numFrames, frameWidth, frameHeight);
    repaint();
}

void ImageButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    drawStripFrame (g, image, upDownFrames[isDown ? 1 : 0], frameWidth, frameHeight, getWidth(), getHeight());
}

//==============================================================================
Knob::Knob (const juce::String& resourceName, juce::Rectangle<int> bounds)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setStrip (loadProductStrip (resourceName));
    setBounds (bounds);
}

Knob::~Knob() = default;

void Knob::setStrip (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, numFrames, frameWidth, frameHeight);
    repaint();
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && onRightMouseDown)
        onRightMouseDown();

    juce::Slider::mouseDown (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    // On release the modifiers still hold the buttons that were down just before, so the right
    // button can be recognised here.
    if (e.mods.isRightButtonDown() && onRightMouseUp)
        onRightMouseUp();

    juce::Slider::mouseUp (e);
}

void Knob::paint (juce::Graphics& g)
{
    drawStripFrame (g, image, sliderFrameIndex (*this, numFrames), frameWidth, frameHeight, getWidth(), getHeight());

    if (caption.isEmpty())
        return;

    g.setFont (captionFont != nullptr ? *captionFont : juce::Font());
    g.setColour (captionColour);
    // The text box has the knob's own size, moved by captionX and captionY, so the caption is
    // centred that far from the knob's middle.
    g.drawText (caption,
                juce::Rectangle<float> ((float) captionX, (float) captionY, (float) getWidth(), (float) getHeight()),
                juce::Justification::centred, false);
}

double Knob::snapValue (double attemptedValue, DragMode)
{
    if (! snapEnabled)
        return attemptedValue;

    // Thresholds must ascend, as the first one not below the value wins. With thresholds 0.25 and
    // 0.75 and values 0.0 and 0.5, 0.25 snaps to 0.0, 0.3 to 0.5, and 0.9, above both, to 1.0.
    for (int k = 0; k < snapThresholds.size(); ++k)
        if (snapThresholds.getUnchecked (k) >= attemptedValue)
            return k < snapValues.size() ? snapValues.getUnchecked (k) : 0.0;

    return 1.0;
}

//==============================================================================
ThreeWaySwitch::ThreeWaySwitch (const juce::String& resourceName, juce::Rectangle<int> bounds, bool isReversed)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox),
      reversed (isReversed)
{
    setRange (0.0, 1.0, 0.5);
    setStrip (loadProductStrip (resourceName));
    setBounds (bounds);
}

ThreeWaySwitch::~ThreeWaySwitch() = default;

void ThreeWaySwitch::setStrip (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, numFrames, frameWidth, frameHeight);
    repaint();
}

void ThreeWaySwitch::paint (juce::Graphics& g)
{
    const int i = sliderFrameIndex (*this, numFrames);
    // Reversing swaps frames 0 and 2 and leaves 1 in place; the fixed 2 relies on numFrames being
    // 3.
    drawStripFrame (g, image, reversed ? 2 - i : i, frameWidth, frameHeight, getWidth(), getHeight());
}

//==============================================================================
Toggle::Toggle (const juce::String& resourceName, juce::Rectangle<int> bounds)
{
    setStrip (loadProductStrip (resourceName));
    setBounds (bounds);
}

Toggle::~Toggle() = default;

void Toggle::setStrip (const juce::Image& strip)
{
    image = strip;
    measureStrip (image, 2, frameWidth, frameHeight);
    repaint();
}

void Toggle::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick();

    juce::Button::mouseDown (e);
}

void Toggle::paint (juce::Graphics& g)
{
    drawStripFrame (g, image, getToggleState() != inverted ? 0 : 1, frameWidth, frameHeight, getWidth(), getHeight());
}

} // namespace TKA
