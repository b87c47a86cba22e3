// The About panel on its own, and the preset selector.

#include "tests/editor/EditorTestSupport.h"

#include "SharedResources.h"

namespace TKA::test
{
namespace
{
// Builds a font straight from the embedded OTF bytes, independently of the panel, so the width
// tests have a reference that doesn't come from the label under test. withHeight returns a resized
// copy.
juce::Font aboutFont (float height)
{
    const juce::Font font (juce::Typeface::createSystemTypefaceFor (SharedResources::source_sans_pro_otf,
                                                                    (size_t) SharedResources::source_sans_pro_otfSize));
    return font.withHeight (height);
}

TEST (About, ShowsTheArtworkAndTheVersionLine)
{
    About about;

    EXPECT_EQ (about.getName(), "About");
    EXPECT_TRUE (about.isOpaque());
    EXPECT_EQ (about.aboutImage.getName(), "AboutBackground");
    // The art is 1866 x 508, twice the 933 x 254 panel that the layout test below uses on both
    // axes.
    EXPECT_EQ (about.aboutImage.getImage().getWidth(), 1866);
    EXPECT_EQ (about.aboutImage.getImage().getHeight(), 508);
    EXPECT_EQ (about.aboutImage.getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::centred));
    // JUCE paints children in index order, so index 0 is the back. Swapping the two would hide the
    // version text behind the artwork.
    EXPECT_EQ (about.getIndexOfChildComponent (&about.aboutImage), 0);
    EXPECT_EQ (about.getIndexOfChildComponent (&about.versionLabel), 1) << "the label lies above the image";

    EXPECT_EQ (about.versionText, "VERSION 3.0.0 BUILD 332");
    EXPECT_EQ (about.versionLabel.getText(), "VERSION 3.0.0 BUILD 332");
    EXPECT_TRUE (about.versionLabel.getName().isEmpty());
}

TEST (About, TheLabelIsSourceSansProAtFourteenSizedAtSixteen)
{
    About about;
    const auto font = about.versionLabel.getFont();

    EXPECT_EQ (font.getTypefaceName(), "Source Sans Pro");
    EXPECT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (about.versionLabel.getHeight(), 14);

    // Width: the text's advance at 16, rounded up; not the width at 14.
    const auto at16 = aboutFont (16.0f).getStringWidthFloat (about.versionText);
    const auto at14 = aboutFont (14.0f).getStringWidthFloat (about.versionText);
    EXPECT_EQ (about.versionLabel.getWidth(), (int) std::ceil (at16));
    // Proves that the two sizes round up to different widths for this text. Without it, the check
    // above could also pass for a label measured at 14.
    EXPECT_GT (about.versionLabel.getWidth(), (int) std::ceil (at14));
    EXPECT_EQ (getStringWidth (aboutFont (16.0f), about.versionText), at16);
}

// A width taken from the drawn glyph shapes would be the same for both strings, because blanks
// have no outline. The helper has to add up advances, and an empty string has to give exactly 0.
TEST (About, StringWidthCountsTrailingBlanks)
{
    const auto font = aboutFont (16.0f);
    EXPECT_GT (getStringWidth (font, "VERSION  "), getStringWidth (font, "VERSION"));
    EXPECT_EQ (getStringWidth (font, ""), 0.0f);
}

TEST (About, LaysOutTheImageOverItAndTheLabelFromTheRightEdge)
{
    About about;
    about.setBounds (0, 0, 933, 254);

    EXPECT_EQ (about.aboutImage.getBounds(), juce::Rectangle<int> (0, 0, 933, 254));
    // The right edge is the fixed one: 933 - 115 = 818. A longer version text therefore grows the
    // label to the left.
    EXPECT_EQ (about.versionLabel.getRight(), 933 - 115);
    EXPECT_EQ (about.versionLabel.getY(), 115);

    // The panel paints black where the art is transparent.
    juce::Image image (juce::Image::ARGB, 933, 254, true);
    // The image starts fully transparent, and paint() is called directly, which leaves out the
    // child components. The opaque black pixel must therefore come from the panel's own painting
    // and not from the artwork.
    juce::Graphics g (image);
    about.paint (g);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xff000000));
}

TEST (About, AnyReleaseOverThePanelSendsItToTheBack)
{
    juce::Component parent;
    parent.setSize (400, 200);
    juce::Component front;
    About about;
    // The order of adding matters: the sibling takes index 0 and the panel index 1, so going to
    // the back is visible as a change from 1 to 0.
    parent.addAndMakeVisible (front);
    parent.addAndMakeVisible (about);
    about.setBounds (0, 0, 400, 200);
    front.setBounds (0, 0, 10, 10);
    OnDesktop window (parent);

    for (const bool right : { false, true })
    {
        // The click of the previous pass left the panel at the back, so it is raised again first.
        // The ASSERT confirms the start position, without which the check after the click would
        // prove nothing.
        about.toFront (false);
        ASSERT_EQ (parent.getIndexOfChildComponent (&about), 1);
        window.click ({ 200, 150 }, right);
        EXPECT_EQ (parent.getIndexOfChildComponent (&about), 0) << (right ? "right" : "left");
    }

    // Also over the version text.
    about.toFront (false);
    // The label's bounds are relative to the panel. They serve as window coordinates here because
    // the panel sits at 0, 0 in the parent.
    window.click (about.versionLabel.getBounds().getCentre());
    EXPECT_EQ (parent.getIndexOfChildComponent (&about), 0);
}

//==============================================================================
const char* const productPresetNames[] = { "Default", "Bassdrum", "Snare", "Toms", "Voice", "GentleCompression", "Squished" };

TEST (PresetSelector, ListsTheProductsPresetsWithIdsFromOne)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // A cast to a reference throws std::bad_cast if the type is wrong, so the test fails here
    // instead of going on with a null pointer.
    auto& base = dynamic_cast<BaseProcessor&> (*processor);
    PresetManager selector (base);

    auto& box = selector.comboBox;
    EXPECT_TRUE (selector.getName().isEmpty());
    EXPECT_TRUE (box.getName().isEmpty());
    EXPECT_EQ (box.getTextWhenNothingSelected(), "No preset Selected");
    // JUCE keeps id 0 for "nothing selected", which is why item ids are the record index plus one:
    // the seven presets get ids 1 to 7.
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "");
    ASSERT_EQ (box.getNumItems(), 7);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (box.getItemText (i), productPresetNames[i]);
        EXPECT_EQ (box.getItemId (i), i + 1);
    }

    EXPECT_EQ (selector.getIndexOfChildComponent (&box), 0);
    selector.setBounds (433, 255, 120, 20);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 120, 20));
}

TEST (PresetSelector, PickingAPresetPassesItsIndex)
{
    LayoutProcessor processor;
    for (int i = 0; i < 7; ++i)
    {
        processor.presets[i].index = i;
        processor.presets[i].name = productPresetNames[i];
    }
    // The records and their count are in place before the selector is built, because the items are
    // expected right after construction, with no refresh call in between.
    processor.numPrograms = 7;

    PresetManager selector (processor);
    // Synchronous notification runs the change callback before this call returns, so the recorded
    // program can be checked without pumping messages. Id 4 stands for record 4 - 1 = 3, "Toms".
    selector.comboBox.setSelectedId (4, juce::sendNotificationSync);

    EXPECT_EQ (selector.comboBox.getText(), "Toms");
    EXPECT_EQ (processor.programChanges, std::vector<int> { 3 });

    // Picking the same item again changes nothing, so nothing is sent.
    selector.comboBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (processor.programChanges, std::vector<int> { 3 });
}

TEST (PresetSelector, SkippedRecordsAreLeftOutAndEachPickLoadsItsOwnRecord)
{
    LayoutProcessor processor;
    // Record 1 has a negative index and record 2 an empty name, and either is enough to be left
    // out. Records 0, 3 and 4 remain and keep the ids 1, 4 and 5, so item position and record
    // number drift apart after the gap.
    const std::pair<int, const char*> records[] = { { 0, "A" }, { -1, "Hidden" }, { 2, "" }, { 3, "D" }, { 4, "E" } };
    for (int i = 0; i < 5; ++i)
    {
        processor.presets[i].index = records[i].first;
        processor.presets[i].name = records[i].second;
    }
    processor.numPrograms = 5;

    PresetManager selector (processor);
    auto& box = selector.comboBox;
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (1), "D");
    EXPECT_EQ (box.getItemId (1), 4);

    // "E" is record 4 though it is the third item: the record is what loads.
    box.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (processor.programChanges, std::vector<int> { 4 });

    // Selects by position this time: item 1 is "D" with id 4 and loads record 3, then item 0 is
    // "A" with id 1 and loads record 0.
    box.setSelectedItemIndex (1, juce::sendNotificationSync);
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (box.getText(), "A");
    EXPECT_EQ (processor.programChanges, (std::vector<int> { 4, 3, 0 }));
}

TEST (PresetSelector, NoProgramsGiveAnEmptyList)
{
    LayoutProcessor processor;
    // This record has a valid index and a name, so it would qualify for the list. The program
    // count of 0 is what keeps it out.
    processor.presets[0].index = 0;
    processor.presets[0].name = "Unlisted";
    processor.numPrograms = 0;

    PresetManager selector (processor);
    EXPECT_EQ (selector.comboBox.getNumItems(), 0);
    EXPECT_EQ (selector.comboBox.getTextWhenNothingSelected(), "No preset Selected");
}

TEST (PresetSelector, ASelectionReallyLoadsTheFactoryPreset)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto& base = dynamic_cast<BaseProcessor&> (*processor);

    // A fresh instance has restored no state, so its first pick loads.
    PresetManager selector (base);
    // Id 7 is the last preset, program index 6.
    selector.comboBox.setSelectedId (7, juce::sendNotificationSync);

    EXPECT_EQ (base.getCurrentProgram(), 6);
    for (int i = 0; i < base.presets[6].numValues; ++i)
    {
        // Ids that the value tree doesn't know give a null pointer and are skipped.
        if (auto* p = base.valueTreeState.getParameter (base.paramIds[i]))
        {
            // Preset values are stored normalised. The round trip through the real range applies
            // the parameter's own snapping to the expected value: for a choice of three entries,
            // 0.4 becomes 0.8, snaps to 1 and comes back as 0.5.
            EXPECT_NEAR (p->getValue(), p->convertTo0to1 (p->convertFrom0to1 (base.presets[6].values[i])), 1.0e-6f)
                << base.paramIds[i];
        }
    }
}

} // namespace
} // namespace TKA::test
