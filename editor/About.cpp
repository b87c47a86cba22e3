/*
 * Shows the artwork with a version label on top. The constructor sizes the label from the measured
 * text, so resized() only has to place it, and a click sends the panel behind its siblings.
 */
#include "editor/About.h"

#include "ProductResources.h"
#include "SharedResources.h"

#include <cmath>

namespace TKA
{

float getStringWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    // A count of -1 takes the glyphs through to the end, and true keeps whitespace in the width.
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}

About::About()
    : juce::Component ("About")
{
    setOpaque (true);

    aboutImage.setImage (juce::ImageCache::getFromMemory (ProductResources::About_png,
                                                          ProductResources::About_pngSize));
    // The image covers the whole panel and receives the clicks itself; listening to it brings them
    // to mouseUp().
    aboutImage.addMouseListener (this, true);
    addAndMakeVisible (aboutImage);

    versionText = juce::String ("VERSION ") + "3.0.0" + " BUILD " + "332";

    const juce::Font font (juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                                    (size_t) SharedResources::source_sans_pro_otfSize));
    // Measured at 16 although the label draws at 14, so the text has room.
    versionLabel.setSize ((int) std::ceil (getStringWidth (font.withHeight (16.0f), versionText)),
                          (int) font.getHeight());
    versionLabel.setText (versionText, juce::dontSendNotification);
    versionLabel.setFont (font);
    // Clicks on the text fall through to the artwork, so they hide the panel too.
    versionLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (versionLabel);
}

About::~About() = default;

void About::mouseUp (const juce::MouseEvent&)
{
    toBack();
}

void About::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void About::resized()
{
    aboutImage.setBounds (0, 0, getWidth(), getHeight());
    // The label's right edge stays 115 pixels from the panel's: 150 wide in an 800 panel, it
    // starts at 535.
    versionLabel.setTopLeftPosition (getWidth() - versionLabel.getWidth() - 115, 115);
}

} // namespace TKA
