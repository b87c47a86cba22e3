// The product's window on the real processor: layout, children, attachments,
// the About panel and menu on real clicks, the timer, and the editor's life
// beside a running processor.

#include "tests/editor/EditorTestSupport.h"

#include "ProductResources.h"
#include "editor/Layout.h"

#include <atomic>
#include <thread>

namespace TKA::test
{
namespace
{
// Gives the caller ownership of a new processor, or null if it is not a BaseProcessor. The first
// pointer lets go only after the cast has succeeded, so on failure it still deletes the object and
// on success the object is not deleted twice.
std::unique_ptr<BaseProcessor> makeProductProcessor()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto* base = dynamic_cast<BaseProcessor*> (processor.get());

    if (base != nullptr)
        processor.release();

    return std::unique_ptr<BaseProcessor> (base);
}

// The frame of the product strip whose drawing the control's own painting
// equals pixel for pixel; -1 for none, -2 when several frames look alike.
int drawnFrame (juce::Component& control, const char* resourceName, int numFrames)
{
    const auto strip = loadProductStrip (resourceName);
    const auto actual = render (control);
    // The frames are stacked from top to bottom at equal height, so frame f starts at row f *
    // frameHeight. numFrames must match the strip, or the bands compared below would straddle two
    // frames.
    const int frameHeight = strip.getHeight() / numFrames;
    int found = -1;

    for (int f = 0; f < numFrames; ++f)
    {
        // Each candidate frame is scaled to the control's size on a clear image, so that its
        // pixels, transparency included, can be compared with the control's own painting.
        juce::Image expected (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.drawImage (strip, 0, 0, control.getWidth(), control.getHeight(), 0, f * frameHeight,
                         strip.getWidth(), frameHeight, false);
        }

        bool same = true;
        for (int y = 0; y < actual.getHeight() && same; ++y)
            for (int x = 0; x < actual.getWidth() && same; ++x)
                same = actual.getPixelAt (x, y) == expected.getPixelAt (x, y);

        if (same)
            found = found == -1 ? f : -2;
    }

    return found;
}

class ProductEditor : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests can use the processor
    // and the editor without checking them for null.
    void SetUp() override
    {
        processor = makeProductProcessor();
        ASSERT_NE (processor, nullptr);
        editor.reset (dynamic_cast<QuorvelEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
    }

    // The order matters: open menus are dismissed while the editor they came from still exists,
    // and the editor goes before the processor whose parameters its controls are attached to.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        processor.reset();
    }

    // These accessors depend on the order in which the editor adds its controls. The casts are to
    // references, so a control of another type at that index throws instead of giving a null
    // pointer.
    Toggle& lamp() { return dynamic_cast<Toggle&> (*editor->buttons[0]); }
    Toggle& powerSwitch() { return dynamic_cast<Toggle&> (*editor->buttons[1]); }
    Toggle& modeSwitch() { return dynamic_cast<Toggle&> (*editor->buttons[2]); }
    Knob& gainKnob() { return dynamic_cast<Knob&> (*editor->sliders[0]); }
    Knob& peakKnob() { return dynamic_cast<Knob&> (*editor->sliders[1]); }
    ThreeWaySwitch& meterSwitch() { return dynamic_cast<ThreeWaySwitch&> (*editor->choiceSliders[0]); }
    NeedleMeter& needle() { return dynamic_cast<NeedleMeter&> (*editor->meters[0]); }

    // Takes the value in the parameter's own range, such as 2 for the third VULevel choice, and
    // notifies listeners as a host change would. The ID must exist, as the pointer is not checked.
    void setRaw (const juce::String& id, float rawValue)
    {
        auto* p = processor->valueTreeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (rawValue));
    }

    float raw (const juce::String& id) { return processor->valueTreeState.getRawParameterValue (id)->load(); }

    // Whether a popup menu is open; closes it.
    static bool menuWasOpen()
    {
        const bool open = juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (20);
        return open;
    }

    // Declared before the editor so that, without a TearDown(), the members would still be
    // destroyed in the right order, editor first.
    std::unique_ptr<BaseProcessor> processor;
    std::unique_ptr<QuorvelEditor> editor;
};

//==============================================================================
TEST_F (ProductEditor, MeasuresItsBackgroundAtHalfSizePlusTheBottomBar)
{
    // The background image is 1866 pixels wide and shown at half size, which gives 933. The height
    // is the 254 of the background plus the 29 of the bottom bar, 283 in all. The button strips
    // are halved in the same way: a frame height of 54 becomes 27, and a frame width of 46 becomes
    // 23.
    EXPECT_EQ (editor->getWidth(), 933);
    EXPECT_EQ (editor->getHeight(), 283);
    EXPECT_EQ (editor->baseWidth, 933);
    EXPECT_EQ (editor->baseHeight, 283);
    EXPECT_EQ (editor->bottomBarHeight, 29);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_TRUE (editor->isOpaque());

    EXPECT_EQ (editor->background.getBounds(), juce::Rectangle<int> (0, 0, 933, 254));
    EXPECT_EQ (editor->about.getBounds(), juce::Rectangle<int> (0, 0, 933, 254));
    EXPECT_EQ (editor->bannerButton.getBounds(), juce::Rectangle<int> (2, 256, 171, 27));
    EXPECT_EQ (editor->settingsButton.getBounds(), juce::Rectangle<int> (887, 255, 23, 27));
    EXPECT_EQ (editor->presetManager.getBounds(), juce::Rectangle<int> (433, 255, 120, 20));
    EXPECT_EQ (editor->aboutHotspot.getBounds(), juce::Rectangle<int> (425, 159, 81, 81));

    EXPECT_EQ (editor->background.getImage().getWidth(), 1866);
    EXPECT_EQ (editor->bannerButton.numFrames, 2);
    EXPECT_EQ (editor->bannerButton.frameHeight, 54);
    EXPECT_EQ (editor->settingsButton.numFrames, 2);
    EXPECT_EQ (editor->settingsButton.frameWidth, 46);

    // Whatever sets another size, the window keeps its own.
    editor->setSize (500, 500);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 933, 283));
}

TEST_F (ProductEditor, PlacesTheVersionLabelAndKeepsItsSize)
{
    const auto& label = editor->about.versionLabel;
    EXPECT_EQ (label.getPosition(), juce::Point<int> (575, 55));
    EXPECT_EQ (label.getHeight(), 14);

    // A panel that no editor has laid out gives the label's own width, so the editor is shown to
    // have moved the label without resizing it.
    About fresh;
    EXPECT_EQ (label.getWidth(), fresh.versionLabel.getWidth());
}

// The About artwork draws its text column at 580: where the label's text begins,
// past the label's own left border.
TEST_F (ProductEditor, TheVersionTextStartsOnTheAboutArtworksTextColumn)
{
    const auto& label = editor->about.versionLabel;
    EXPECT_EQ (label.getX() + label.getBorderSize().getLeft(), 580);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
}

// The art generator draws the background around these rectangles, so they are
// checked on their own as well as through the controls placed on them.
TEST (ProductLayout, HoldsTheWindowsRectangles)
{
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        { Layout::powerLamp, { 54, 75, 70, 81 } },
        { Layout::powerSwitch, { 128, 55, 75, 130 } },
        { Layout::gainKnob, { 185, 37, 154, 162 } },
        { Layout::peakReductionKnob, { 595, 38, 154, 162 } },
        { Layout::modeSwitch, { 740, 55, 75, 130 } },
        { Layout::needleMeter, { 368, 38, 196, 109 } },
        { Layout::meterSourceSwitch, { 810, 55, 75, 130 } },
        { Layout::aboutHotspot, { 425, 159, 81, 81 } },
    };

    for (const auto& [actual, expected] : cases)
        EXPECT_EQ (actual, expected);

    EXPECT_EQ (Layout::versionLabel, juce::Point<int> (575, 55));
    // These floats are compared exactly, which works because 112.5, 110, 0.5 and 27.5 all have
    // exact binary values.
    EXPECT_EQ (Layout::needleSweepDegrees, 112.5f);
    EXPECT_EQ (Layout::needleLength, 110.0f);
    EXPECT_EQ (Layout::needlePivotOffsetX, 0.5f);
    EXPECT_EQ (Layout::needlePivotOffsetY, 27.5f);
}

TEST_F (ProductEditor, ChildrenFromBackToFront)
{
    // The about panel is a visible child from the start, but it is the rearmost one and the
    // background, with the same bounds, covers it. Bringing it to the front is what shows it, so
    // this order is part of how the panel works.
    std::vector<juce::Component*> expected = {
        &editor->about,
        &editor->background,
        &editor->bannerButton,
        &editor->settingsButton,
        &editor->aboutHotspot,
        &lamp(),
        &powerSwitch(),
        &gainKnob(),
        &peakKnob(),
        &modeSwitch(),
        &needle(),
        &meterSwitch(),
    };

    std::vector<juce::Component*> actual (editor->getChildren().begin(), editor->getChildren().end());
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (editor->presetManager.getParentComponent(), nullptr) << "the preset selector is never shown";

    for (auto* child : actual)
        EXPECT_TRUE (child->isVisible());
}

TEST_F (ProductEditor, ControlsTheirBoundsStripsAndIds)
{
    ASSERT_EQ (editor->sliders.size(), 2);
    ASSERT_EQ (editor->buttons.size(), 3);
    ASSERT_EQ (editor->choiceSliders.size(), 1);
    EXPECT_EQ (editor->sliderAttachments.size(), 2);
    EXPECT_EQ (editor->buttonAttachments.size(), 3);
    EXPECT_EQ (editor->choiceSliderAttachments.size(), 1);
    EXPECT_EQ (editor->meters.size(), 1);
    EXPECT_EQ (editor->lamps.size(), 0);

    struct Expected
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
        const char* id;
        int frameWidth;
    };

    const Expected expected[] = {
        { &lamp(), { 54, 75, 70, 81 }, "Power", 140 },
        { &powerSwitch(), { 128, 55, 75, 130 }, "Power", 150 },
        { &gainKnob(), { 185, 37, 154, 162 }, "Gain", 308 },
        { &peakKnob(), { 595, 38, 154, 162 }, "PeakRedc", 308 },
        { &modeSwitch(), { 740, 55, 75, 130 }, "Mode", 142 },
        { &meterSwitch(), { 810, 55, 75, 130 }, "VULevel", 158 },
    };

    for (const auto& e : expected)
    {
        EXPECT_EQ (e.control->getBounds(), e.bounds) << e.id;
        EXPECT_EQ (e.control->getComponentID(), e.id);
    }

    // Most frames are exactly twice as wide as their control, such as 140 for the lamp's 70. The
    // mode and meter switches are not: 142 and 158 are both drawn into a width of 75.
    EXPECT_EQ (lamp().frameWidth, 140);
    EXPECT_EQ (powerSwitch().frameWidth, 150);
    EXPECT_EQ (gainKnob().frameWidth, 308);
    EXPECT_EQ (peakKnob().frameWidth, 308);
    // The two knobs have the same size and frame width, so only the pixel data tells that each has
    // its own strip.
    EXPECT_NE (gainKnob().image.getPixelData(), peakKnob().image.getPixelData());
    EXPECT_EQ (modeSwitch().frameWidth, 142);
    EXPECT_EQ (meterSwitch().frameWidth, 158);

    EXPECT_TRUE (lamp().inverted);
    EXPECT_FALSE (powerSwitch().inverted);
    EXPECT_FALSE (modeSwitch().inverted);
    EXPECT_TRUE (meterSwitch().reversed);
    EXPECT_EQ (meterSwitch().getMinimum(), 0.0);
    EXPECT_EQ (meterSwitch().getMaximum(), 2.0);
    EXPECT_EQ (meterSwitch().getInterval(), 1.0);

    auto& meter = needle();
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (368, 38, 196, 109));
    EXPECT_TRUE (meter.getComponentID().isEmpty());
    EXPECT_EQ (meter.needleColour, juce::Colour (0xff000000));
    EXPECT_EQ (meter.shadowColour, juce::Colour (0xc3777a7d));
    EXPECT_EQ (meter.sweepDegrees, 112.5f);
    EXPECT_EQ (meter.needleLength, 110.0f);
    EXPECT_EQ (meter.pivotOffsetX, 0.5f);
    EXPECT_EQ (meter.pivotOffsetY, 27.5f);
    // The needle turns about a point below the meter's own area: the bottom edge is at 38 + 109 =
    // 147, and the pivot lies 28 lower at 175, in the editor's coordinates.
    EXPECT_EQ (meter.getPivot() + meter.getPosition().toFloat(), juce::Point<float> (467.0f, 175.0f));

    EXPECT_TRUE (editor->isTimerRunning());
    // In milliseconds, so the meters are refreshed about 24 times a second.
    EXPECT_EQ (editor->getTimerInterval(), 41);
}

// Index 1 comes back for both the lamp and the power switch, as they share one parameter. A
// component that stands for no parameter gives -1, and that includes the needle and the editor
// itself.
TEST_F (ProductEditor, ReportsTheParameterEachControlStandsFor)
{
    EXPECT_EQ (editor->getControlParameterIndex (gainKnob()), 2);
    EXPECT_EQ (editor->getControlParameterIndex (peakKnob()), 3);
    EXPECT_EQ (editor->getControlParameterIndex (lamp()), 1);
    EXPECT_EQ (editor->getControlParameterIndex (powerSwitch()), 1);
    EXPECT_EQ (editor->getControlParameterIndex (modeSwitch()), 4);
    EXPECT_EQ (editor->getControlParameterIndex (meterSwitch()), 5);
    EXPECT_EQ (editor->getControlParameterIndex (needle()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->background), -1);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);

    // Ties the index to the processor's own parameter list, so a reordering there shows up here as
    // well.
    EXPECT_EQ (processor->getParameters()[2], processor->valueTreeState.getParameter ("Gain"));
}

//==============================================================================
TEST_F (ProductEditor, ShowsTheCurrentValuesAtOnce)
{
    // Defaults: power on, gain 0.235, peak reduction 0, compress, meter on gain reduction.
    EXPECT_EQ (drawnFrame (gainKnob(), "KnobGain_png", 101), 23);
    EXPECT_EQ (drawnFrame (peakKnob(), "KnobPeakReduction_png", 101), 0);
    EXPECT_EQ (drawnFrame (lamp(), "Power_png", 2), 1) << "an inverted lamp shows its bottom frame when on";
    // The power switch is not inverted, so it shows its top frame when on, the opposite of the
    // lamp for the same value.
    EXPECT_EQ (drawnFrame (powerSwitch(), "PowerSwitch_png", 2), 0);
    EXPECT_EQ (drawnFrame (modeSwitch(), "CompSwitch_png", 2), 1);
    // The meter switch is reversed over its three frames: value 0 shows frame 2, value 1 frame 1,
    // and value 2 frame 0.
    EXPECT_EQ (drawnFrame (meterSwitch(), "VUSwitch_png", 3), 1);

    // A new editor on changed parameters shows them as it opens.
    editor.reset();
    setRaw ("Gain", 1.0f);
    setRaw ("VULevel", 2.0f);
    setRaw ("Mode", 1.0f);
    // createEditorIfNeeded() hands back the active editor if there is one, so the old editor has
    // to be deleted first to get one that starts from the changed values.
    editor.reset (dynamic_cast<QuorvelEditor*> (processor->createEditorIfNeeded()));
    EXPECT_EQ (drawnFrame (gainKnob(), "KnobGain_png", 101), 100);
    EXPECT_EQ (drawnFrame (meterSwitch(), "VUSwitch_png", 3), 0);
    EXPECT_EQ (drawnFrame (modeSwitch(), "CompSwitch_png", 2), 0);
}

TEST_F (ProductEditor, HostChangesMoveTheControls)
{
    struct Case
    {
        const char* id;
        float rawValue;
        // A function, not a stored number, because the control must be drawn after the parameter
        // has been set.
        std::function<int()> frame;
        int expectedFrame;
    };

    const Case cases[] = {
        { "Gain", 0.0f, [this] { return drawnFrame (gainKnob(), "KnobGain_png", 101); }, 0 },
        { "Gain", 0.5f, [this] { return drawnFrame (gainKnob(), "KnobGain_png", 101); }, 50 },
        { "PeakRedc", 1.0f, [this] { return drawnFrame (peakKnob(), "KnobPeakReduction_png", 101); }, 100 },
        { "VULevel", 0.0f, [this] { return drawnFrame (meterSwitch(), "VUSwitch_png", 3); }, 2 },
        { "VULevel", 1.0f, [this] { return drawnFrame (meterSwitch(), "VUSwitch_png", 3); }, 1 },
        { "VULevel", 2.0f, [this] { return drawnFrame (meterSwitch(), "VUSwitch_png", 3); }, 0 },
        { "Mode", 1.0f, [this] { return drawnFrame (modeSwitch(), "CompSwitch_png", 2); }, 0 },
        { "Power", 0.0f, [this] { return drawnFrame (lamp(), "Power_png", 2); }, 0 },
        { "Power", 0.0f, [this] { return drawnFrame (powerSwitch(), "PowerSwitch_png", 2); }, 1 },
    };

    // The cases run in order on one editor and nothing is reset between them, so the checks after
    // the loop see the last value given to each parameter: gain 0.5, meter source 2, power off. No
    // messages are run either, so a change must reach its control at once.
    for (const auto& c : cases)
    {
        setRaw (c.id, c.rawValue);
        EXPECT_EQ (c.frame(), c.expectedFrame) << c.id << " = " << c.rawValue;
    }

    EXPECT_EQ (gainKnob().getValue(), 0.5);
    EXPECT_EQ (meterSwitch().getValue(), 2.0);
    EXPECT_FALSE (lamp().getToggleState());
    EXPECT_FALSE (powerSwitch().getToggleState());
}

TEST_F (ProductEditor, ControlsMoveTheirParameters)
{
    // The value passes through a float on its way to the parameter, which is why 0.8 and 0.3 are
    // compared with a tolerance, while 0 and 1 are compared exactly.
    gainKnob().setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw ("Gain"), 0.8f);
    peakKnob().setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw ("PeakRedc"), 0.3f);
    meterSwitch().setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (raw ("VULevel"), 0.0f);
    modeSwitch().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (raw ("Mode"), 1.0f);
}

TEST_F (ProductEditor, ClickingTheLampSwitchesThePowerLikeTheSwitch)
{
    OnDesktop window (*editor);
    ASSERT_EQ (raw ("Power"), 1.0f);

    window.click (lamp().getBounds().getCentre());
    EXPECT_EQ (raw ("Power"), 0.0f);
    EXPECT_FALSE (powerSwitch().getToggleState());
    EXPECT_EQ (drawnFrame (lamp(), "Power_png", 2), 0);
    EXPECT_EQ (drawnFrame (powerSwitch(), "PowerSwitch_png", 2), 1);

    window.click (powerSwitch().getBounds().getCentre());
    EXPECT_EQ (raw ("Power"), 1.0f);
    EXPECT_TRUE (lamp().getToggleState());
    EXPECT_EQ (drawnFrame (lamp(), "Power_png", 2), 1);

    // Two clicks must cancel out. If one click reached the parameter twice, through both controls
    // that share it, the results above would already be wrong.
    window.click (lamp().getBounds().getCentre());
    window.click (lamp().getBounds().getCentre());
    EXPECT_EQ (raw ("Power"), 1.0f);
}

TEST_F (ProductEditor, AfterTheEditorIsGoneParametersStillChange)
{
    // The controls' attachments listen to these parameters, so they must have stopped listening by
    // now; otherwise the changes would call into deleted objects.
    editor.reset();
    setRaw ("Gain", 0.9f);
    setRaw ("Power", 0.0f);
    setRaw ("VULevel", 0.0f);
    EXPECT_FLOAT_EQ (raw ("Gain"), 0.9f);
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

TEST_F (ProductEditor, WithoutASettingsFileOpensWithTheDefaultsAndWritesNothing)
{
    // The path is copied while the editor is still there, because it is read from the editor's
    // menu.
    const juce::File file (editor->menu.settingsPath);
    editor.reset();

    // Another test of this process may have left a file: keep it aside.
    juce::MemoryBlock kept;
    // True only if the contents were really read, so an unreadable file is not put back as an
    // empty one.
    const bool hadFile = file.existsAsFile() && file.loadFileAsData (kept);
    file.deleteFile();

    editor.reset (dynamic_cast<QuorvelEditor*> (processor->createEditorIfNeeded()));
    EXPECT_EQ (editor->menu.knobMode, Menu::linearId);
    EXPECT_EQ (editor->menu.knobSensitivity, Menu::normalId);
    EXPECT_EQ (editor->menu.guiSize, Menu::mId);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_FALSE (file.exists());

    // The checks above are expectations, not assertions, so a failure among them does not skip
    // this step.
    if (hadFile)
        file.replaceWithData (kept.getData(), kept.getSize());
}

//==============================================================================
TEST_F (ProductEditor, TheHotspotShowsTheAboutPanelAndAClickSendsItBack)
{
    OnDesktop window (*editor);
    auto& about = editor->about;
    // Index 0 is the back, so the last index is the front. Moving the panel changes its place
    // among the children but not their number, and this value stays valid for the whole test.
    const auto top = editor->getNumChildComponents() - 1;

    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), 0) << "hidden at the back";
    // This point lies on the background with no control over it, so finding the background here
    // shows that it hides the panel behind it.
    EXPECT_EQ (editor->getComponentAt (360, 220), &editor->background);

    window.click ({ 465, 199 });
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), top);
    // The component found is a child of the panel, not the panel itself, so a click there has to
    // be passed on for the panel to go back, as the clicks below check.
    EXPECT_TRUE (about.isParentOf (editor->getComponentAt (465, 199)));

    // Showing it again changes nothing.
    about.toFront (true);
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), top);

    // A right click hides it and opens no menu.
    window.click ({ 300, 100 }, true);
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), 0);
    EXPECT_FALSE (menuWasOpen());

    window.click ({ 465, 199 });
    ASSERT_EQ (editor->getIndexOfChildComponent (&about), top);
    window.click ({ 600, 60 });
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), 0);

    // The old hotspot place shows nothing.
    window.click ({ 150, 140 });
    EXPECT_EQ (editor->getIndexOfChildComponent (&about), 0);
}

TEST_F (ProductEditor, TheBottomBarStaysUsableWhileTheAboutPanelIsShown)
{
    OnDesktop window (*editor);
    editor->about.toFront (true);

    // The panel ends at 254 and the settings button starts at 255, so the button is not covered
    // even with the panel in front.
    EXPECT_EQ (editor->getComponentAt (898, 268), &editor->settingsButton);
    window.click ({ 898, 268 });
    EXPECT_TRUE (menuWasOpen());
    EXPECT_EQ (editor->getIndexOfChildComponent (&editor->about), editor->getNumChildComponents() - 1);
}

TEST_F (ProductEditor, ARightReleaseOverTheBackgroundOrTheBarOpensTheMenu)
{
    OnDesktop window (*editor);
    // Also clears away a menu left open by an earlier test, so that the first click starts from a
    // known state.
    ASSERT_FALSE (menuWasOpen());

    const std::pair<juce::Point<int>, const char*> opens[] = { { { 360, 220 }, "background" },
                                                               { { 300, 270 }, "bottom bar" },
                                                               { { 600, 270 }, "where the preset selector is laid out" } };
    for (const auto& [where, what] : opens)
    {
        window.click (where, true);
        EXPECT_TRUE (menuWasOpen()) << what;
        window.click (where, false);
        EXPECT_FALSE (menuWasOpen()) << what << ", left button";
    }

    // A right click on one of these goes to the control itself and must not be passed on to the
    // editor's menu. The first point, for example, is the centre of the gain knob: 185 + 77 and 37
    // + 81.
    const std::pair<juce::Point<int>, const char*> stays[] = { { { 262, 118 }, "gain knob" },
                                                               { { 90, 115 }, "lamp" },
                                                               { { 466, 92 }, "needle meter" },
                                                               { { 465, 199 }, "hotspot" } };
    for (const auto& [where, what] : stays)
    {
        window.click (where, true);
        EXPECT_FALSE (menuWasOpen()) << what;
    }

    window.click ({ 898, 268 });
    EXPECT_TRUE (menuWasOpen()) << "settings button";
}

TEST_F (ProductEditor, PaintsTheBottomBarBlack)
{
    // Painting into an image needs no window. It starts out transparent, so an opaque black pixel
    // can only come from the editor having filled the bar.
    juce::Image image (juce::Image::ARGB, 933, 283, true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    EXPECT_EQ (image.getPixelAt (300, 270), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (920, 280), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (600, 265), juce::Colour (0xff000000)) << "no preset selector drawn";
}

} // namespace

//==============================================================================
// The editor over a DSP whose meter values the test sets.
class EditorTimer : public ::testing::Test
{
protected:
    // Counts real calls to paint(), as distinct from repaint requests, which may be merged or
    // still be waiting.
    struct CountingLamp : Lamp
    {
        void paint (juce::Graphics& g) override
        {
            ++paints;
            Lamp::paint (g);
        }

        int paints = 0;
    };

    // Belongs to the fixture, so it outlives the editor that each test creates as a local
    // variable.
    LayoutProcessor processor;
};

TEST_F (EditorTimer, TheTimerDrivesTheNeedleFromMeterZero)
{
    QuorvelEditor editor (processor);
    auto& meter = dynamic_cast<NeedleMeter&> (*editor.meters[0]);
    EXPECT_EQ (meter.getLevel(), 0.0);

    processor.meterDsp.meterValues = { 0.7, 0.2, 0.0, 0.0 };
    // With a tick every 41 ms, 150 ms has room for three, and the check below asks for two so that
    // a slow machine still passes. Only value 0 may move the needle; the 0.2 beside it must not.
    pumpMessages (150);
    EXPECT_EQ (meter.getLevel(), 0.7);
    EXPECT_GE (processor.meterDsp.meterReads, 2);

    // Above full scale, 1.5 has to be held at 1.0.
    processor.meterDsp.meterValues[0] = 1.5;
    pumpMessages (100);
    EXPECT_EQ (meter.getLevel(), 1.0);
}

TEST_F (EditorTimer, ALampLightsAtOneRepaintsOnceAndUnlightsOnNaN)
{
    QuorvelEditor editor (processor);
    // From here on the test calls timerCallback() itself, so no tick can slip in between and upset
    // the counts.
    editor.stopTimer();

    auto* lamp = new CountingLamp();
    lamp->setBounds (10, 10, 12, 12);
    editor.addAndMakeVisible (lamp);
    // The key is the index of the meter value that the lamp follows: this one reads value 1, the
    // one added further down reads value 2.
    editor.lamps.set (1, lamp);

    auto* requests = new RepaintRequests (*lamp);
    // The component takes ownership of this object, so it is not deleted here, and its count is
    // valid for as long as the lamp exists.
    lamp->setCachedComponentImage (requests);

    OnDesktop window (editor);

    auto* sentinel = new CountingLamp();
    sentinel->setBounds (30, 10, 12, 12);
    editor.addAndMakeVisible (sentinel);
    editor.lamps.set (2, sentinel);
    processor.meterDsp.meterValues[2] = 0.0;

    // Runs one tick with the given value and returns how many repaints the lamp asked for. If it
    // asked, the window is flushed until the lamp has been painted, at most 400 times, so that no
    // pending repaint is carried into the next tick.
    const auto tick = [&] (double value) {
        processor.meterDsp.meterValues[1] = value;
        const int before = requests->count;
        const int paintsBefore = lamp->paints;
        editor.timerCallback();
        const int asked = requests->count - before;

        for (int i = 0; i < 400 && asked > 0 && lamp->paints <= paintsBefore; ++i)
            window.flushRepaints();

        EXPECT_TRUE (asked == 0 || lamp->paints > paintsBefore);
        return asked;
    };

    // The lamp lights from 1.0 upwards and asks for a repaint only when its state changes, so 1.0
    // again and 3.0 give none. NaN is not greater than or equal to anything, so it counts as below
    // the limit and turns the lamp off.
    EXPECT_EQ (tick (0.999), 0);
    EXPECT_FALSE (lamp->lit);
    EXPECT_EQ (tick (1.0), 1);
    EXPECT_TRUE (lamp->lit);
    EXPECT_EQ (tick (1.0), 0);
    EXPECT_EQ (tick (3.0), 0);
    EXPECT_EQ (tick (std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_FALSE (lamp->lit);
    EXPECT_EQ (tick (std::numeric_limits<double>::quiet_NaN()), 0);

    // Each tick asks the DSP once per meter and once per lamp.
    const int reads = processor.meterDsp.meterReads;
    editor.timerCallback();
    // One needle plus two lamps make three reads.
    EXPECT_EQ (processor.meterDsp.meterReads, reads + 3);
}

TEST_F (EditorTimer, AnUnknownParameterLeavesTheControlShownButUnattached)
{
    processor.paramIds[5] = "NoSuchParameter";
    QuorvelEditor editor (processor);

    auto* knob = new Knob ("KnobGain_png", { 10, 10, 40, 40 });
    // Range and value are set before the knob is added. An attachment would replace them with the
    // parameter's own, so finding 10 and 7 afterwards shows that none was made.
    knob->setRange (0.0, 10.0);
    knob->setValue (7.0, juce::dontSendNotification);
    editor.addSlider (knob, 5);

    auto* toggle = new Toggle ("Power_png", { 60, 10, 40, 40 });
    toggle->setToggleState (true, juce::dontSendNotification);
    editor.addButton (toggle, 5);

    EXPECT_EQ (editor.getChildren().getLast(), toggle);
    EXPECT_TRUE (knob->isVisible());
    EXPECT_EQ (knob->getComponentID(), "NoSuchParameter");
    EXPECT_EQ (editor.sliders.getLast(), knob);
    // The editor's own two knobs plus this one: an entry is added even when the parameter is not
    // found, which keeps this list in step with the sliders.
    EXPECT_EQ (editor.sliderAttachments.size(), 3);
    EXPECT_EQ (knob->getMaximum(), 10.0);
    EXPECT_EQ (knob->getValue(), 7.0);
    EXPECT_EQ (editor.getControlParameterIndex (*knob), -1);
    EXPECT_EQ (editor.getControlParameterIndex (*toggle), -1);

    knob->setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (knob->getValue(), 3.0);
    EXPECT_TRUE (toggle->getToggleState());
}

TEST_F (EditorTimer, ANewMeterUnderKeyZeroReplacesTheOld)
{
    QuorvelEditor editor (processor);
    auto* replacement = new NeedleMeter ({ 0, 0, 10, 10 });
    editor.addAndMakeVisible (replacement);

    // The map stores plain pointers and set() only overwrites the old one, so the old meter is
    // deleted by hand. No messages run between these two lines; a timer tick there would use the
    // deleted meter.
    delete editor.meters[0];
    editor.meters.set (0, replacement);

    processor.meterDsp.meterValues[0] = 0.3;
    pumpMessages (100);
    EXPECT_EQ (replacement->getLevel(), 0.3);
}

//==============================================================================
// Opening and closing the window while the audio thread runs.
TEST (EditorLifetime, OpensAndClosesWhileAudioIsProcessed)
{
    auto processor = makeProductProcessor();
    ASSERT_NE (processor, nullptr);
    // Has to come before the audio thread starts, since processBlock() relies on it.
    processor->prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // The thread uses the locals around it by reference, so it must be joined before any of them
    // goes out of scope.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // A fixed seed gives the same noise, from -0.5 up to 0.5, on each run.
        juce::Random random (3);

        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int round = 0; round < 6; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), editor.get());
        {
            OnDesktop window (*editor);
            // Even rounds last about two timer ticks or more, so the needle has a value to check.
            // Odd rounds last 10 ms, less than one tick, and close the window before the needle
            // has moved.
            pumpMessages (round % 2 == 0 ? 120 : 10);

            // The needle shows what the DSP publishes.
            auto& base = dynamic_cast<BaseEditor&> (*editor);
            auto* meter = base.meters[0];
            ASSERT_NE (meter, nullptr);
            if (round % 2 == 0)
            {
                EXPECT_GE (meter->getLevel(), 0.061);
                EXPECT_LE (meter->getLevel(), 0.975);
            }

            // Parameter changes from the window while audio runs.
            base.sliders[0]->setValue (round / 6.0, juce::sendNotificationSync);
        }
        // The desktop window has already gone with the inner block, so the editor is no longer
        // shown when it is deleted.
        editor.reset();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }

    running = false;
    // Waits for the block in progress to end, so releaseResources() below never runs alongside
    // processBlock().
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    processor->releaseResources();
}

TEST (EditorLifetime, TwoEditorsOnTwoProcessorsShareTheDecodedStrips)
{
    auto first = makeProductProcessor();
    auto second = makeProductProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> a (first->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> b (second->createEditorIfNeeded());

    auto& knobA = dynamic_cast<Knob&> (*dynamic_cast<BaseEditor&> (*a).sliders[0]);
    auto& knobB = dynamic_cast<Knob&> (*dynamic_cast<BaseEditor&> (*b).sliders[0]);
    // The same address means that both knobs use one decoded image, not two equal copies.
    EXPECT_EQ (knobA.image.getPixelData(), knobB.image.getPixelData());

    // Each follows its own processor.
    second->valueTreeState.getParameter ("Gain")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (knobB.getValue(), 1.0);
    EXPECT_NE (knobA.getValue(), 1.0);
}

} // namespace TKA::test
