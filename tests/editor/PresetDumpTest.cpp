/*
 * Checks the text file that the menu writes for a preset, byte for byte, and the save dialog that
 * leads to it. Most tests call writePresetText() directly with a file in a scratch folder and
 * compare the bytes with defaultDump or an altered copy of it. The dialog tests choose the menu
 * entry, type a path and press buttons through the helpers below, which run the message loop so
 * that the dialog can react before the next step. Counting the scratch folder's entries shows
 * whether anything was created or left behind.
 */
#include "MenuTestSupport.h"

#include "common/ScratchFolder.h"

#include "editor/PresetDump.h"

namespace TKA::test
{
namespace
{
// Lines end in CR LF on all platforms. The order is knobs, then buttons, then choice sliders.
// Power appears twice because the lamp and the power switch are separate buttons on the same
// parameter, and the dump has a line for each control, not for each parameter.
const juce::String defaultDump ("Preset for Quorvel\r\n"
                                "\r\n"
                                "Gain: 0.235\r\n"
                                "PeakRedc: 0\r\n"
                                "Power: 1 On\r\n"
                                "Power: 1 On\r\n"
                                "Mode: 0 Compress\r\n"
                                "VULevel: 1 GainRed\r\n");

// Takes the value in the parameter's own range and converts it to the 0 to 1 scale that
// setValueNotifyingHost() expects, so VULevel 2 is passed as 2. A failed assertion leaves this
// helper but not the calling test.
void setRaw (BaseProcessor& p, const juce::String& id, float raw)
{
    auto* parameter = p.valueTreeState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (raw));
}

juce::FileChooserDialogBox* openDialog() { return modalWindow<juce::FileChooserDialogBox>(); }

// Types a path into the open save dialog.
bool typeFileName (juce::FileChooserDialogBox& dialog, const juce::File& file)
{
    const auto browsers = descendantsOf<juce::FileBrowserComponent> (dialog);
    if (browsers.empty())
        return false;
    browsers.front()->setFileName (file.getFullPathName());
    runMessageLoop (30);
    return true;
}

// "Save Preset..." chosen from the menu: its dialog, with the path typed in.
juce::FileChooserDialogBox* saveDialogWithName (BaseEditor& editor, const juce::File& file)
{
    auto* dialog = chooseAndFindModal<juce::FileChooserDialogBox> (editor, 16);
    if (dialog == nullptr || ! typeFileName (*dialog, file))
        return nullptr;
    return dialog;
}

// Returns false if the button is missing or disabled, so a test stops there instead of checking a
// click that never happened. triggerClick() only posts the click; the message loop has to run
// before its effect can be seen.
bool press (juce::Component& window, const juce::String& buttonText)
{
    auto* button = buttonWithText (window, buttonText);
    if (button == nullptr || ! button->isEnabled())
        return false;
    button->triggerClick();
    runMessageLoop (80);
    return true;
}
} // namespace

TEST (PresetDump, ValueTextHasAtMostSixSignificantDigits)
{
    // The switch to an exponent is tested on both sides: 0.0001 stays plain and 0.00001 becomes
    // 1e-05; 123456 stays plain and 1234567 becomes 1.23457e+06. Trailing zeros are dropped, so
    // 0.1000004, which rounds to 0.100000, gives 0.1. The float 0.235f is not exactly 0.235 as a
    // double, but six digits hide the difference.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0" },
        { 1.0, "1" },
        { 0.5, "0.5" },
        { 0.123456789, "0.123457" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { (double) 0.235f, "0.235" },
        { 123456.0, "123456" },
        { 1234567.0, "1.23457e+06" },
        { -0.25, "-0.25" },
        { 0.1000004, "0.1" },
        { 2.0 / 3.0, "0.666667" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (PresetDump::valueText (value), juce::String (text)) << value;
}

TEST_F (MenuFixture, DefaultValuesGiveTheEightLineFile)
{
    const ScratchFolder scratch;
    auto& editor = openEditor();
    const auto target = scratch.file ("Default.h");
    editor.menu.writePresetText (target);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize()), defaultDump);
    // Equal byte and character counts mean that the file is plain ASCII with nothing added before
    // or after the text.
    EXPECT_EQ (bytes.getSize(), (size_t) defaultDump.length());
    EXPECT_EQ (((const char*) bytes.getData())[0], 'P'); // no byte-order mark
    EXPECT_EQ (scratch.numEntries(), 1);                 // no temporary left behind
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (MenuFixture, DumpLinesFollowTheParameters)
{
    struct Case
    {
        const char* id;
        float raw;
        int line; // 0-based, after the header and the blank line
        const char* text;
    };
    const Case cases[] = {
        { "Gain", 1.0f, 2, "Gain: 1" },
        { "Gain", 0.5f, 2, "Gain: 0.5" },
        { "Gain", 0.123456789f, 2, "Gain: 0.123457" },
        { "Gain", 0.0001f, 2, "Gain: 0.0001" },
        { "Gain", 0.00001f, 2, "Gain: 1e-05" },
        { "PeakRedc", 0.75f, 3, "PeakRedc: 0.75" },
        { "Power", 0.0f, 4, "Power: 0 Off" },
        { "Power", 0.0f, 5, "Power: 0 Off" },
        { "Mode", 1.0f, 6, "Mode: 1 Limit" },
        { "VULevel", 2.0f, 7, "VULevel: 2 Input" },
        { "VULevel", 0.0f, 7, "VULevel: 0 Output" },
    };

    const ScratchFolder scratch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.raw));
        // A new processor for each case keeps one case's value out of the next case's dump. The
        // editor is closed at the end of the loop body, before this processor is destroyed.
        std::unique_ptr<QuorvelProcessor> p (dynamic_cast<QuorvelProcessor*> (createPluginFilter()));
        setRaw (*p, c.id, c.raw);
        auto& editor = openEditorFor (*p);

        const auto target = scratch.file ("Dump.h");
        editor.menu.writePresetText (target);
        // Splitting at the line feed leaves the carriage return on the end of each line, which is
        // why the expected lines below get one appended.
        auto lines = juce::StringArray::fromTokens (readBytes (target), "\n", "");
        ASSERT_EQ (lines.size(), 9); // eight lines and the empty rest after the last line end

        auto expected = juce::StringArray::fromTokens (defaultDump, "\n", "");
        expected.set (c.line, juce::String (c.text) + "\r");
        if (juce::String (c.id) == "Power")
            expected.set (c.line == 4 ? 5 : 4, juce::String (c.text) + "\r");
        EXPECT_EQ (lines, expected);
        closeEditor (editor);
    }
}

TEST_F (MenuFixture, AnExistingFileIsReplacedWhole)
{
    const ScratchFolder scratch;
    const auto target = scratch.file ("Old.h");
    juce::String old;
    // The old text is far longer than the dump, so writing over its start without cutting the rest
    // would leave a tail that the comparison finds.
    for (int i = 0; i < 500; ++i)
        old << "an earlier line that must not survive " << i << "\n";
    ASSERT_TRUE (target.replaceWithText (old));

    auto& editor = openEditor();
    editor.menu.writePresetText (target);
    EXPECT_EQ (readBytes (target), defaultDump);
}

TEST_F (MenuFixture, NoChosenFileWritesNothing)
{
    const ScratchFolder scratch;
    auto& editor = openEditor();
    editor.menu.writePresetText (juce::File());
    EXPECT_EQ (scratch.numEntries(), 0);
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("Preset for Quorvel").exists());
}

TEST_F (MenuFixture, AnEditorWithoutControlsWritesTheTwoHeaderLines)
{
    const ScratchFolder scratch;
    BaseEditor bare (*processor);
    const auto target = scratch.file ("Bare.h");
    bare.menu.writePresetText (target);
    EXPECT_EQ (readBytes (target), "Preset for Quorvel\r\n\r\n");
}

TEST_F (MenuFixture, UnlistedStatesEndWithTheBlank)
{
    const ScratchFolder scratch;
    BaseEditor bare (*processor);

    // The sliders are set up by hand, with no attachment and no step interval, so fractions and
    // values outside a parameter's choices reach the dump unchanged.
    auto addChoice = [&] (const char* id, double value) {
        auto* slider = new juce::Slider();
        slider->setRange (-10.0, 10.0);
        slider->setValue (value, juce::dontSendNotification);
        slider->setComponentID (id);
        bare.choiceSliders.add (slider);
    };
    addChoice ("Mode", 3.0);     // beyond the two choices
    addChoice ("VULevel", -1.7); // truncated toward zero
    addChoice ("VULevel", 2.9);
    addChoice ("Gain", 1.0); // not a choice parameter

    auto* unknown = new juce::ToggleButton();
    unknown->setComponentID ("NoSuchParameter");
    unknown->setToggleState (true, juce::dontSendNotification);
    bare.buttons.add (unknown);

    const auto target = scratch.file ("Odd.h");
    bare.menu.writePresetText (target);
    // The button comes first although it was added last, because the dump goes through the
    // controls by kind. Where no name is found for the state, the number and the space after it
    // are still written. The number is cut, not rounded: 2.9 becomes 2 and finds "Input", and -1.7
    // becomes -1 and finds nothing.
    EXPECT_EQ (readBytes (target), "Preset for Quorvel\r\n\r\n"
                                   "NoSuchParameter: 1 \r\n"
                                   "Mode: 3 \r\n"
                                   "VULevel: -1 \r\n"
                                   "VULevel: 2 Input\r\n"
                                   "Gain: 1 \r\n");
}

TEST_F (MenuFixture, AFailedWriteLeavesTheOldFileUntouched)
{
    const ScratchFolder scratch;
    const auto target = scratch.file ("Kept.h");
    const juce::String old ("the user's own text\n");
    // Passing nullptr for the line endings keeps the line feed as it is, so the file can be
    // compared with the string itself.
    ASSERT_TRUE (target.replaceWithText (old, false, false, nullptr));

    auto& editor = openEditor();
    // The dump is 112 bytes long and its two header lines take 22, so a limit of 24 bytes stops
    // the write early in the Gain line, after it has begun.
    ASSERT_TRUE (withFileSizeLimit (24, [&] { editor.menu.writePresetText (target); }));

    EXPECT_EQ (readBytes (target), old);
    EXPECT_EQ (scratch.numEntries(), 1);

    // A folder that does not exist: nothing is created.
    editor.menu.writePresetText (scratch.file ("missing").getChildFile ("Dump.h"));
    EXPECT_EQ (scratch.numEntries(), 1);
}

//==============================================================================
// The save dialog itself (the framework's own browser here, as the test
// machine has no native one).
TEST_F (MenuFixture, TheSaveDialogWritesTheValuesOfTheMomentItCloses)
{
    const ScratchFolder scratch;
    const auto target = scratch.file ("Chosen.h");
    auto* dialog = saveDialogWithName (openEditor(), target);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset...");

    // A change while the dialog is open is in the file.
    setRaw (*processor, "Gain", 0.5f);
    ASSERT_TRUE (press (*dialog, "Save"));

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (readBytes (target), defaultDump.replace ("Gain: 0.235", "Gain: 0.5"));
}

TEST_F (MenuFixture, TheSaveDialogAsksBeforeReplacingAFile)
{
    const ScratchFolder scratch;
    const auto target = scratch.file ("Existing.h");
    ASSERT_TRUE (target.replaceWithText ("old content\n"));
    // replaceWithText() turns the line feed into CR LF by default, so the bytes are read back here
    // instead of being compared with the literal.
    const auto before = readBytes (target);

    auto* dialog = saveDialogWithName (openEditor(), target);
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (press (*dialog, "Save"));

    // Pressing Save on an existing file must only bring up the question; the file keeps its old
    // bytes until Overwrite is pressed.
    auto* question = modalWindow<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (readBytes (target), before);
    ASSERT_TRUE (press (*question, "Overwrite"));

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (readBytes (target), defaultDump);
}

TEST_F (MenuFixture, CancellingTheSaveDialogWritesNothing)
{
    const ScratchFolder scratch;
    auto* dialog = saveDialogWithName (openEditor(), scratch.file ("NotWanted.h"));
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (press (*dialog, "Cancel"));

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (scratch.numEntries(), 0);
}

TEST_F (MenuFixture, ClosingTheEditorClosesTheSaveDialogAndWritesNothing)
{
    const ScratchFolder scratch;
    auto& editor = openEditor();
    ASSERT_NE (saveDialogWithName (editor, scratch.file ("Late.h")), nullptr);

    // The editor goes while its dialog is still open with a name typed in, which must count as a
    // cancel, not as a save.
    closeEditor (editor);
    runMessageLoop (80);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (scratch.numEntries(), 0);
}

TEST_F (MenuFixture, ALatePresetCallbackIsDropped)
{
    auto& editor = openEditor();
    auto callback = editor.menu.makePresetCallback();
    // The callback needs a chooser to be called with; this one is never launched.
    const juce::FileChooser chooser ("unused");
    closeEditor (editor);

    callback (chooser); // must not reach the gone menu
    runMessageLoop (20);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

} // namespace TKA::test
