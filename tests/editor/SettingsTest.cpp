#include "MenuTestSupport.h"

#include "editor/Settings.h"

namespace TKA::test
{
namespace
{
float scale() { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

std::vector<juce::Slider*> knobsOf (BaseEditor& editor) { return { editor.sliders.begin(), editor.sliders.end() }; }
} // namespace

TEST_F (MenuFixture, DefaultSettingsFileIsExactly82Bytes)
{
    auto& editor = openEditor();
    editor.menu.handleMenuResult (8);

    const auto bytes = readBytes (settingsFile());
    EXPECT_EQ (settingsFile().getSize(), 82);
    EXPECT_EQ (bytes, "{\r\n  \"knob_mode\": \"linear\",\r\n  \"knob_sensitivity\": \"normal\",\r\n  \"gui_size\": \"m\"\r\n}");
    EXPECT_TRUE (bytes.startsWith ("{\r\n"));
    EXPECT_TRUE (bytes.endsWith ("\r\n}"));

    // Nothing but the file itself is left in the folder.
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F (MenuFixture, NoFileGivesTheDefaultsAndCreatesNothing)
{
    juce::Desktop::getInstance().setGlobalScaleFactor (1.5f);
    auto& editor = openEditor();

    EXPECT_EQ (editor.menu.knobMode, 1);
    EXPECT_EQ (editor.menu.knobSensitivity, 3);
    EXPECT_EQ (editor.menu.guiSize, 8);
    EXPECT_EQ (scale(), 1.0f);
    for (auto* knob : knobsOf (editor))
    {
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob->getMouseDragSensitivity(), 215);
    }
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (MenuFixture, TheFirstChoiceCreatesTheFolderAndTheFile)
{
    auto& editor = openEditor();
    ASSERT_FALSE (settingsFolder().exists());
    editor.menu.handleMenuResult (5);

    EXPECT_TRUE (settingsFolder().isDirectory());
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "low", "m"));
    EXPECT_EQ (editor.menu.settingsPath, settingsFile().getFullPathName());
}

TEST_F (MenuFixture, KnobModeChangesTheKnobsAndLeavesTheSwitchesAlone)
{
    auto& editor = openEditor();
    ASSERT_EQ (editor.sliders.size(), 2);
    ASSERT_EQ (editor.choiceSliders.size(), 1);
    ASSERT_EQ (editor.choiceSliders[0]->getSliderStyle(), juce::Slider::LinearVertical);

    editor.menu.handleMenuResult (2);
    for (auto* knob : knobsOf (editor))
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_EQ (editor.choiceSliders[0]->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("circular", "normal", "m"));

    editor.menu.handleMenuResult (1);
    for (auto* knob : knobsOf (editor))
        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (editor.choiceSliders[0]->getSliderStyle(), juce::Slider::LinearVertical);
}

TEST_F (MenuFixture, KnobModeSparesOnlyLinearVerticalSliders)
{
    auto& editor = openEditor();
    auto* vertical = new juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    auto* horizontal = new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    editor.sliders.add (vertical);
    editor.sliders.add (horizontal);

    editor.menu.setKnobMode (2);
    EXPECT_EQ (vertical->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (horizontal->getSliderStyle(), juce::Slider::Rotary);

    // Every registered slider gets the drag distance, whatever its style.
    editor.menu.setKnobSensitivity (4);
    EXPECT_EQ (vertical->getMouseDragSensitivity(), 290);
    EXPECT_EQ (horizontal->getMouseDragSensitivity(), 290);
    EXPECT_FALSE (settingsFolder().exists()); // the setters never write
}

TEST_F (MenuFixture, SensitivityAndSizeTables)
{
    struct Sensitivity
    {
        int id, pixels;
        const char* text;
    };
    for (const auto& s : { Sensitivity { 3, 215, "normal" }, Sensitivity { 4, 290, "medium" }, Sensitivity { 5, 370, "low" } })
    {
        SCOPED_TRACE (s.id);
        auto& editor = openEditor();
        editor.menu.handleMenuResult (s.id);
        for (auto* knob : knobsOf (editor))
            EXPECT_EQ (knob->getMouseDragSensitivity(), s.pixels);
        EXPECT_EQ (editor.choiceSliders[0]->getMouseDragSensitivity(), 250); // the framework's own default
        EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", s.text, "m"));
        closeEditor (editor);
    }

    struct Size
    {
        int id;
        float factor;
        const char* text;
    };
    for (const auto& s : { Size { 6, 0.8f, "xs" }, Size { 7, 0.9f, "s" }, Size { 8, 1.0f, "m" }, Size { 9, 1.1f, "l" },
                           Size { 10, 1.5f, "xl" }, Size { 11, 2.0f, "xxl" } })
    {
        SCOPED_TRACE (s.id);
        removeSettingsFolder();
        auto& editor = openEditor();
        editor.menu.handleMenuResult (s.id);
        EXPECT_EQ (scale(), s.factor);
        EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", s.text));
        closeEditor (editor);
    }
}

TEST_F (MenuFixture, LoadingMapsTheTextsExactlyAndCaseSensitively)
{
    struct Case
    {
        const char* file;
        int mode, sensitivity, size;
    };
    const Case cases[] = {
        { R"({"knob_mode": "circular", "knob_sensitivity": "low", "gui_size": "xxl"})", 2, 5, 11 },
        { R"({"knob_mode": "linear", "knob_sensitivity": "medium", "gui_size": "xs"})", 1, 4, 6 },
        { R"({"gui_size": "s"})", 1, 3, 7 },
        { R"({"gui_size": "l", "knob_sensitivity": "normal"})", 1, 3, 9 },
        { R"({"gui_size": "xl"})", 1, 3, 10 },
        { R"({"gui_size": "XL"})", 1, 3, 8 },
        { R"({"knob_mode": "Circular", "knob_sensitivity": "LOW", "gui_size": " s"})", 1, 3, 8 },
        { R"({"knob_mode": 2, "knob_sensitivity": 5, "gui_size": 11})", 1, 3, 8 },
        { R"({"knob_mode": "circular", "gui_size": "XL"})", 2, 3, 8 },
        { R"({"knob_mode": null, "knob_sensitivity": ["low"], "gui_size": {"v": "xl"}})", 1, 3, 8 },
        { R"(["circular", "low", "xxl"])", 1, 3, 8 },
        { R"("circular")", 1, 3, 8 },
        { "knob_mode = circular", 1, 3, 8 },
        { "", 1, 3, 8 },
        { R"({"knob_mode": "circular")", 1, 3, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        writeBytes (settingsFile(), c.file);
        juce::Desktop::getInstance().setGlobalScaleFactor (0.9f);

        auto& editor = openEditor();
        EXPECT_EQ (editor.menu.knobMode, c.mode);
        EXPECT_EQ (editor.menu.knobSensitivity, c.sensitivity);
        EXPECT_EQ (editor.menu.guiSize, c.size);
        EXPECT_EQ (scale(), Settings::guiScale (c.size));
        for (auto* knob : knobsOf (editor))
        {
            EXPECT_EQ (knob->getSliderStyle(), c.mode == 2 ? juce::Slider::Rotary : juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (knob->getMouseDragSensitivity(), Settings::dragDistance (c.sensitivity));
        }

        // Loading never rewrites the file.
        EXPECT_EQ (readBytes (settingsFile()), juce::String (c.file));
        closeEditor (editor);
    }
}

TEST_F (MenuFixture, BytesThatAreNotTextGiveTheDefaults)
{
    const char bytes[] = "\xff\xfe{\"gui_size\": \"xl\"}";
    ASSERT_TRUE (settingsFolder().createDirectory());
    ASSERT_TRUE (settingsFile().replaceWithData (bytes, sizeof (bytes) - 1));
    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.guiSize, 8);
    EXPECT_EQ (scale(), 1.0f);
}

TEST_F (MenuFixture, ExtraKeysAreDroppedAndTheOrderIsFixedAtTheNextSave)
{
    const juce::String original (R"({"gui_size": "l", "theme": "dark", "knob_mode": "circular"})");
    writeBytes (settingsFile(), original);
    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.knobMode, 2);
    EXPECT_EQ (editor.menu.guiSize, 9);
    EXPECT_EQ (readBytes (settingsFile()), original);

    editor.menu.handleMenuResult (4);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("circular", "medium", "l"));
}

TEST_F (MenuFixture, AFolderWhereTheFileShouldBe)
{
    ASSERT_TRUE (settingsFile().createDirectory());
    ASSERT_TRUE (settingsFile().getChildFile ("keep.txt").replaceWithText ("mine"));

    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.knobMode, 1);
    EXPECT_EQ (editor.menu.guiSize, 8);

    // The folder is never replaced; the choice stays applied in memory.
    editor.menu.handleMenuResult (2);
    EXPECT_EQ (editor.menu.knobMode, 2);
    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (settingsFile().getChildFile ("keep.txt").loadFileAsString(), "mine");
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F (MenuFixture, AFileWhereTheFolderShouldBe)
{
    writeBytes (settingsFolder(), "not a folder");
    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.guiSize, 8);

    editor.menu.handleMenuResult (11);
    EXPECT_EQ (editor.menu.guiSize, 11);
    EXPECT_EQ (scale(), 2.0f);
    EXPECT_TRUE (settingsFolder().existsAsFile());
    EXPECT_EQ (readBytes (settingsFolder()), "not a folder");

    // The next choice tries again, once the way is clear.
    settingsFolder().deleteFile();
    editor.menu.handleMenuResult (3);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", "xxl"));
}

TEST_F (MenuFixture, AFailedWriteLeavesTheOldFileWhole)
{
    const auto old = settingsText ("circular", "low", "xl");
    writeBytes (settingsFile(), old);
    auto& editor = openEditor();
    ASSERT_TRUE (withFileSizeLimit (16, [&] { editor.menu.handleMenuResult (1); }));

    EXPECT_EQ (editor.menu.knobMode, 1);
    EXPECT_EQ (readBytes (settingsFile()), old);
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);

    // With room again, the next choice writes.
    editor.menu.handleMenuResult (1);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "low", "xl"));
}

TEST_F (MenuFixture, TwoEditorsShareTheScaleAndTheLastSaveDecidesTheFile)
{
    auto& b = openEditor(); // opened first, with no file: "m"
    QuorvelProcessor& second = *processors.emplace_back (dynamic_cast<QuorvelProcessor*> (createPluginFilter()));
    auto& a = openEditorFor (second);

    a.menu.handleMenuResult (11);
    EXPECT_EQ (scale(), 2.0f);
    EXPECT_EQ (b.menu.guiSize, 8); // b still ticks its own size

    b.menu.handleMenuResult (5);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "low", "m"));
    EXPECT_EQ (scale(), 2.0f);
    for (auto* knob : knobsOf (a))
        EXPECT_EQ (knob->getMouseDragSensitivity(), 215); // knob settings stay per editor
    for (auto* knob : knobsOf (b))
        EXPECT_EQ (knob->getMouseDragSensitivity(), 370);

    auto& c = openEditor();
    EXPECT_EQ (c.menu.guiSize, 8);
    EXPECT_EQ (c.menu.knobSensitivity, 5);
    EXPECT_EQ (scale(), 1.0f);
    EXPECT_EQ (a.menu.guiSize, 11);
}

TEST_F (MenuFixture, SwitchesKeepTheirBehaviourUnderEveryKnobSetting)
{
    auto& editor = openEditor();
    auto* meterSource = editor.choiceSliders[0];
    for (const int id : { 2, 5, 1, 4, 3 })
    {
        SCOPED_TRACE (id);
        editor.menu.handleMenuResult (id);
        EXPECT_EQ (meterSource->getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (meterSource->getMinimum(), 0.0);
        EXPECT_EQ (meterSource->getMaximum(), 2.0);
        EXPECT_EQ (meterSource->getInterval(), 1.0);
        for (auto* button : editor.buttons)
            EXPECT_TRUE (button->getClickingTogglesState());
    }
}

} // namespace TKA::test
