/*
 * Checks the plugin information text and the message box that shows it. expectedText() rebuilds
 * the text in full, so a changed label, blank line or order fails the comparison. The early tests
 * call the text functions directly on the fixture's processor. The later ones open an editor and
 * go through its menu, running the message loop after a box is opened or dismissed, because a box
 * is found as the currently modal component.
 */
#include "MenuTestSupport.h"

#include "editor/PluginInfo.h"

namespace TKA::test
{
namespace
{
// System and processor names are read from the running machine, so the comparison does not depend
// on which computer runs it. No line end follows the stream part.
juce::String expectedText (const juce::String& format, const juce::String& host, const juce::String& stream)
{
    return "Plugin: Quorvel\nVersion: 3.0.0 BUILD 332\nFormat: " + format + "\n\nOS: "
         + juce::SystemStats::getOperatingSystemName() + " (" + juce::SystemStats::getCpuModel() + " "
         + juce::SystemStats::getCpuVendor() + ")\n\nHost: " + host + "\n\n" + stream;
}

juce::String hostHere() { return juce::PluginHostType().getHostDescription(); }
} // namespace

TEST (PluginInfo, FormatNamesByWrapperType)
{
    // The type is a plain integer, so the table can go past both ends: 9, 1000 and -1 must give an
    // empty string, not the "Undefined" that belongs to 0.
    const std::pair<int, const char*> names[] = {
        { 0, "Undefined" },
        { 1, "VST" },
        { 2, "VST3" },
        { 3, "AU" },
        { 4, "AUv3" },
        { 5, "AAX" },
        { 6, "Standalone" },
        { 7, "Unity" },
        { 8, "LV2" },
        { 9, "" },
        { -1, "" },
        { 1000, "" },
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ (PluginInfo::formatName (type), juce::String (name)) << type;
}

TEST_F (MenuFixture, InfoTextBeforeTheFirstPreparationShowsZeros)
{
    const auto text = PluginInfo::text (*processor, hostHere());

    EXPECT_EQ (text, expectedText ("Undefined", "Unknown", "Channel Config: 0-0\nBlocksize: 0 Samples\nSamplerate: 0 Hz"));
    // Three lines for the plugin, one for the system, one for the host, three for the stream, and
    // three blank ones between these four groups make eleven.
    EXPECT_EQ (juce::StringArray::fromLines (text).size(), 11);
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_FALSE (text.endsWithChar ('\n'));
}

TEST_F (MenuFixture, InfoTextShowsTheLastPreparation)
{
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (PluginInfo::text (*processor, hostHere()),
               expectedText ("Undefined", "Unknown", "Channel Config: 2-2\nBlocksize: 512 Samples\nSamplerate: 48000 Hz"));

    // A mono insert at a rate with a fraction: truncated, not rounded.
    const juce::AudioProcessor::BusesLayout mono { { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } };
    ASSERT_TRUE (processor->setBusesLayout (mono));
    processor->prepareToPlay (44100.9, 256);
    EXPECT_TRUE (PluginInfo::text (*processor, hostHere())
                     .endsWith ("\n\nChannel Config: 1-1\nBlocksize: 256 Samples\nSamplerate: 44100 Hz"));

    // Storing the rate directly gives a value just under a whole number: 95999.999 must print as
    // 95999, where rounding would give 96000.
    processor->lastSampleRate.store (95999.999);
    EXPECT_TRUE (PluginInfo::text (*processor, hostHere()).endsWith ("\nSamplerate: 95999 Hz"));
    // A negative count is printed as it stands, so "-1-1" reads as -1 inputs, the dash, and the 1
    // output left from the mono layout.
    processor->lastNumInputs.store (-1);
    EXPECT_TRUE (PluginInfo::text (*processor, hostHere()).contains ("\n\nChannel Config: -1-1\n"));
}

TEST_F (MenuFixture, InfoTextNamesTheHost)
{
    // The test program is no host the framework knows.
    EXPECT_EQ (hostHere(), "Unknown");
    EXPECT_TRUE (PluginInfo::text (*processor, hostHere()).contains ("\n\nHost: Unknown\n\n"));
    EXPECT_TRUE (PluginInfo::text (*processor, "Some DAW").contains ("\n\nHost: Some DAW\n\n"));
}

TEST_F (MenuFixture, InfoBoxOptions)
{
    auto& editor = openEditor();
    const auto options = PluginInfo::options ("the text", &editor);

    EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (options.getTitle(), "Quorvel");
    EXPECT_EQ (options.getMessage(), "the text");
    ASSERT_EQ (options.getNumButtons(), 1);
    EXPECT_EQ (options.getButtonText (0), "OK");
    EXPECT_EQ (options.getAssociatedComponent(), &editor);
}

TEST_F (MenuFixture, EachInfoBoxIsComposedAnew)
{
    auto& editor = openEditor();
    editor.menu.showPluginInfo();
    runMessageLoop (50);
    auto* first = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->getDescription().endsWith ("\nSamplerate: 0 Hz"));

    // Dismissing it with its button does nothing further.
    auto* ok = buttonWithText (*first, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    processor->prepareToPlay (96000.0, 64);
    editor.menu.showPluginInfo();
    runMessageLoop (50);
    auto* second = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getDescription(),
               "Quorvel. " + expectedText ("Undefined", "Unknown", "Channel Config: 2-2\nBlocksize: 64 Samples\nSamplerate: 96000 Hz"));
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (MenuFixture, AnInfoBoxOutlivesItsEditor)
{
    auto& editor = openEditor();
    editor.menu.handleMenuResult (15);
    runMessageLoop (50);
    auto* box = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (box, nullptr);

    // The box stays modal after the editor is gone, and pressing its button then must not reach
    // the deleted menu.
    closeEditor (editor);
    runMessageLoop (20);
    auto* ok = buttonWithText (*box, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

} // namespace TKA::test
