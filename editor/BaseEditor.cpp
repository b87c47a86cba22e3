/*
 * Builds the window around the background image, which fixes its size, with a bottom bar below for
 * the banner, presets and settings. Controls registered through addSlider() and addButton() follow
 * their parameters through attachments, whereas timerCallback() polls the DSP for meters and
 * lamps, using each map key as the meter index. Meters and lamps are held as raw pointers that the
 * editor deletes itself.
 */
#include "editor/BaseEditor.h"

#include "ProductResources.h"
#include "SharedResources.h"

#include <cmath>

namespace TKA
{

namespace
{
const char* const homePageUrl = "https://www.tarnwickaudio.com";

juce::Image loadSharedImage (const char* resourceName)
{
    return loadResourceImage (SharedResources::getNamedResource, resourceName);
}
} // namespace

void Lamp::paint (juce::Graphics& g)
{
    g.fillAll (lit ? juce::Colours::red : juce::Colours::darkred);
}

//==============================================================================
BaseEditor::BaseEditor (BaseProcessor& p)
    : juce::AudioProcessorEditor (p),
      baseProcessor (p),
      menu (*this),
      settingsButton ({}, {}),
      bannerButton ({}, {}),
      presetManager (p)
{
    setOpaque (true);

    const auto backgroundImage = juce::ImageCache::getFromMemory (ProductResources::Background_png,
                                                                  ProductResources::Background_pngSize);
    // The artwork is shown at half its pixel size: a 1600 by 1000 image gives an 800 by 529
    // window, bar included.
    baseWidth = backgroundImage.getWidth() / 2;
    baseHeight = backgroundImage.getHeight() / 2 + bottomBarHeight;

    // Lays every member out before any of them becomes a child.
    setBounds (0, 0, baseWidth, baseHeight);

    addAndMakeVisible (background);
    // Clicks on the artwork go to the image component, so the editor listens to it for mouseUp()
    // to see right-clicks there.
    background.addMouseListener (this, true);
    background.setImage (backgroundImage);

    addAndMakeVisible (bannerButton);
    bannerButton.setImage (loadSharedImage ("banner_png"), 2);
    bannerButton.onClick = [] { juce::URL (homePageUrl).launchInDefaultBrowser(); };

    addAndMakeVisible (settingsButton);
    settingsButton.setImage (loadSharedImage ("settings_png"), 2);
    settingsButton.onClick = [this] { menu.show(); };

    aboutHotspot.setBounds (115, 105, 75, 75);
    addAndMakeVisible (aboutHotspot);
    aboutHotspot.onClick = [this] { about.toFront (true); };

    // Rearmost, behind the opaque background, until the hotspot or the menu
    // brings it forward.
    addAndMakeVisible (about);
    // A newly added child lands in front, so this has to follow addAndMakeVisible().
    about.toBack();
}

BaseEditor::~BaseEditor()
{
    // Meters and lamps first, while the timer can no longer reach them.
    for (juce::HashMap<int, Meter*>::Iterator i (meters); i.next();)
        delete i.getValue();
    // The map doesn't own its values; clearing it drops the pointers just deleted.
    meters.clear();

    for (juce::HashMap<int, Lamp*>::Iterator i (lamps); i.next();)
        delete i.getValue();
    lamps.clear();

    // The members then go in reverse order, each group of attachments before
    // the controls it refers to.
}

void BaseEditor::mouseUp (const juce::MouseEvent& event)
{
    // A mouse-up event still carries the button being released.
    if (event.mods.isRightButtonDown())
        menu.show();
}

void BaseEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

// The setBounds() call re-enters this method only if the size differs; the nested call then finds
// it already right, which ends the recursion.
void BaseEditor::resized()
{
    const int w = baseWidth;
    const int h = baseHeight;
    const int b = bottomBarHeight;

    // Whatever changed the size, the window keeps the one the background gives it.
    setBounds (0, 0, w, h);
    about.setBounds (0, 0, w, h - b);
    background.setBounds (0, 0, w, h - b);
    bannerButton.setBounds (2, h - b + 2, 171, 27);
    presetManager.setBounds (w - 500, h - 28, 120, 20);
    settingsButton.setBounds (w - 46, h - 28, 23, 27);
}

// Relies on the component ID that attachControl() sets; -1 tells the host that no parameter
// belongs to the component.
int BaseEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    auto* parameter = baseProcessor.valueTreeState.getParameter (id);

    if (parameter != nullptr && id.isNotEmpty())
        return parameter->getParameterIndex();

    return -1;
}

void BaseEditor::timerCallback()
{
    auto& dsp = *baseProcessor.dsp;

    for (juce::HashMap<int, Meter*>::Iterator i (meters); i.next();)
        i.getValue()->setLevel (dsp.getMeterValue (i.getKey()));

    for (juce::HashMap<int, Lamp*>::Iterator i (lamps); i.next();)
    {
        const double value = dsp.getMeterValue (i.getKey());
        // Lit from 1.0 upward; 0.99 or a NaN leaves the lamp dark.
        const bool lit = ! std::isnan (value) && value >= 1.0;
        auto* lamp = i.getValue();

        // Repaints on a change only, so a steady lamp costs no drawing.
        if (lit != lamp->lit)
        {
            lamp->lit = lit;
            lamp->repaint();
        }
    }
}

// The array takes ownership, so the slider must be heap-allocated and not deleted by the caller;
// index must be valid in paramIds.
void BaseEditor::addSlider (juce::Slider* slider, int index)
{
    attachControl (slider, index, sliders, sliderAttachments);
}

void BaseEditor::addButton (juce::Button* button, int index)
{
    attachControl (button, index, buttons, buttonAttachments);
}

} // namespace TKA
