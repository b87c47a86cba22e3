#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace TKA
{

// Width of `text` laid out on one line in `font`, trailing blanks included.
// Stands in for GlyphArrangement::getStringWidth of newer framework versions.
float getStringWidth (const juce::Font& font, const juce::String& text);

// The About artwork with one line of version text over the art area. It sits
// behind the background until brought to the front; any click sends it back.
class About : public juce::Component
{
public:
    About();
    ~About() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label versionLabel;
    juce::ImageComponent aboutImage { "AboutBackground" };
    juce::String versionText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (About)
};

} // namespace TKA
