/*
 * Checks how menu choices reach the knobs, the desktop scale and the settings file, and how that
 * file is read back when an editor opens. A typical test puts bytes at the settings path, opens an
 * editor through the fixture, then compares the menu's three ids, the sliders and the file. The
 * ids share one range: 1 and 2 are the knob mode, 3 to 5 the drag sensitivity, 6 to 11 the window
 * size. A choice is applied in memory and saved as the texts of all three settings. The scale
 * belongs to the whole process and the file is common to the editors, so loops close each editor
 * before the next round.
 */
#include "MenuTestSupport.h"

#include "editor/Settings.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace TKA::test
{
namespace
{
// One factor for the whole process, not per editor: a value set by one test step or editor stays
// until something sets it again.
float scale() { return juce::Desktop::getInstance().getGlobalScaleFactor(); }

// Copies the pointers of sliders alone, without choiceSliders. The editor must still be open while
// they are used.
std::vector<juce::Slider*> knobsOf (BaseEditor& editor) { return { editor.sliders.begin(), editor.sliders.end() }; }

// Builds balanced brackets around an optional core: nested (3, "1") gives [[[1]]].
juce::String nested (int depth, const char* inside = "")
{
    return juce::String::repeatedString ("[", depth) + inside + juce::String::repeatedString ("]", depth);
}

// Builds valid JSON with count filler keys. gui_size comes last, so the comma after each filler is
// legal, and a parser that accepted the text would end with "xl" rather than the default.
juce::String manyKeys (int count)
{
    std::string text ("{");
    for (int i = 0; i < count; ++i)
        text += "\"k" + std::to_string (i) + "\": \"v\",";
    return juce::String (text + R"("gui_size": "xl"})");
}

// lstat looks at the path itself, so a link to a FIFO does not count, and the FIFO is never
// opened, which could block. info is read only once lstat has succeeded.
bool isFifo (const juce::File& file)
{
    struct stat info
    {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}
} // namespace

// Pins the written form byte for byte. The four CRLF line ends count: with bare LF the same text
// would be 78 bytes. There is no line end after the closing brace.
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
    // Without ignoreHiddenFiles this count takes in dot files too, so a hidden leftover of the
    // save would make it 2.
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);
}

TEST_F (MenuFixture, NoFileGivesTheDefaultsAndCreatesNothing)
{
    // Starts away from 1.0, so the check below shows that opening an editor sets the scale even
    // when there is no file to read.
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

// Opening alone leaves no folder; the choice makes both folder and file. The two settings that
// were not chosen are written with their defaults.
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
    // These sizes are asserted, not just expected, because the test goes on to index
    // choiceSliders[0].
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

// The mode skips a slider because of its current style, not because of the list it is in: a
// vertical one added to sliders keeps its style, while a horizontal one turns rotary.
TEST_F (MenuFixture, KnobModeSparesOnlyLinearVerticalSliders)
{
    auto& editor = openEditor();
    auto* vertical = new juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    auto* horizontal = new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    editor.sliders.add (vertical);
    editor.sliders.add (horizontal);

    // Calls the setters directly instead of handleMenuResult, to separate applying a setting from
    // saving it.
    editor.menu.setKnobMode (2);
    EXPECT_EQ (vertical->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (horizontal->getSliderStyle(), juce::Slider::Rotary);

    // Every registered slider gets the drag distance, whatever its style.
    editor.menu.setKnobSensitivity (4);
    EXPECT_EQ (vertical->getMouseDragSensitivity(), 290);
    EXPECT_EQ (horizontal->getMouseDragSensitivity(), 290);
    EXPECT_FALSE (settingsFolder().exists()); // the setters never write
}

// Pins the literal pairs of id, value and text. Other tests take their expected numbers from
// Settings::guiScale and Settings::dragDistance, so a wrong table entry would show here.
TEST_F (MenuFixture, SensitivityAndSizeTables)
{
    struct Sensitivity
    {
        int id, pixels;
        const char* text;
    };
    // The file stays between these rounds. Each editor loads the previous sensitivity and then
    // replaces it, while mode and size remain at "linear" and "m".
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
        // The loop above ends with "low" on disk. Without this removal the first editor here would
        // load it, and the saved text would not have "normal".
        removeSettingsFolder();
        auto& editor = openEditor();
        editor.menu.handleMenuResult (s.id);
        EXPECT_EQ (scale(), s.factor);
        EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", s.text));
        closeEditor (editor);
    }
}

// Each key falls back by itself: "circular" beside the unknown size "XL" gives mode 2 and size 8.
// Text that does not parse as a whole gives three defaults, even when a good pair comes before the
// break, as in the last case.
TEST_F (MenuFixture, LoadingMapsTheTextsExactlyAndCaseSensitively)
{
    struct Case
    {
        const char* file;
        int mode, sensitivity, size;
    };
    // The numbers 2, 5 and 11 are valid menu ids, yet in the file they give the defaults: only the
    // texts are recognised, with exact case and no added spaces.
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

// The text after the two leading bytes would be a good "xl" file, so size 8 shows that the file
// was refused as a whole and not read from the brace on.
TEST_F (MenuFixture, BytesThatAreNotTextGiveTheDefaults)
{
    const char bytes[] = "\xff\xfe{\"gui_size\": \"xl\"}";
    ASSERT_TRUE (settingsFolder().createDirectory());
    // Writes the raw array, since these bytes are not valid UTF-8. The - 1 leaves out the
    // literal's terminating zero.
    ASSERT_TRUE (settingsFile().replaceWithData (bytes, sizeof (bytes) - 1));
    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.guiSize, 8);
    EXPECT_EQ (scale(), 1.0f);
}

TEST_F (MenuFixture, StrangeFilesGiveTheDefaultsAtOnceAndAreKeptUntilAChoice)
{
    // Each of these once hung or crashed the editor as it opened: the
    // framework's parser recursing 60,000 levels, seconds of parsing, an
    // open that waits for a writer, a read that never ends.
    const auto settings = settingsText ("circular", "low", "xl");
    struct Case
    {
        const char* what;
        juce::String text;  // written as the file, unless it is a FIFO or a link
        const char* linkTo; // a symbolic link to this instead
        bool fifo;
        bool replacedByAChoice = true; // false: a folder stands there, and stays
    };
    // Size and depth are tried apart. 60,000 pairs make 120,000 bytes, but 20,000 make 40,000,
    // under 64 KB, so they have to be refused for depth. The deep value is small and lies six
    // levels down: five brackets inside the object.
    const Case cases[] = {
        { "60,000 nested brackets", nested (60000), nullptr, false },
        { "20,000 nested brackets in 40 KB", nested (20000), nullptr, false },
        { "a deep value under a good key", R"({"gui_size": "xl", "x": )" + nested (5, "1") + "}", nullptr, false },
        { "400,000 keys", manyKeys (400000), nullptr, false },
        { "a good file padded past 64 KB", settings + juce::String::repeatedString (" ", 64 * 1024), nullptr, false },
        { "a link to /dev/zero", {}, "/dev/zero", false },
        { "a link to /dev/null", {}, "/dev/null", false },
        { "a link to a folder", {}, "/tmp", false, false },
        { "a link to nothing", {}, "nowhere.json", false },
        { "a FIFO", {}, nullptr, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each round needs a free name: mkfifo and symlink fail if something already stands there.
        // They do not create parent folders either, hence the createDirectory that follows.
        removeSettingsFolder();
        ASSERT_TRUE (settingsFolder().createDirectory());
        if (c.fifo)
            ASSERT_EQ (::mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);
        else if (c.linkTo != nullptr)
            ASSERT_EQ (::symlink (c.linkTo, settingsFile().getFullPathName().toRawUTF8()), 0);
        else
            writeBytes (settingsFile(), c.text);
        juce::Desktop::getInstance().setGlobalScaleFactor (0.9f);

        auto& editor = openEditor();
        EXPECT_EQ (editor.menu.knobMode, 1);
        EXPECT_EQ (editor.menu.knobSensitivity, 3);
        EXPECT_EQ (editor.menu.guiSize, 8);
        EXPECT_EQ (scale(), 1.0f);

        // Opening wrote nothing; the first choice replaces what is there
        // with a settings file.
        if (c.fifo)
            EXPECT_TRUE (isFifo (settingsFile()));
        else if (c.linkTo != nullptr)
            EXPECT_EQ (settingsFile().getLinkedTarget(), settingsFolder().getChildFile (c.linkTo));
        else
            EXPECT_EQ (readBytes (settingsFile()), c.text);

        // Mode and size are saved as defaults, which shows that nothing of the refused file was
        // kept, not even the "circular" and "xl" of the padded one.
        editor.menu.handleMenuResult (4);
        if (c.replacedByAChoice)
            EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "medium", "m"));
        else
            EXPECT_TRUE (settingsFile().isSymbolicLink());
        closeEditor (editor);
    }
}

// The accepting side of the limits. Three brackets inside the object make four levels, and 40,000
// bytes of brackets within a string add none. The last case is 25 characters of JSON plus 65,511
// spaces, 65,536 bytes in all.
TEST_F (MenuFixture, AFileWithinTheLimitsStillLoads)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int mode, size;
    };
    const Case cases[] = {
        { "the written form", settingsText ("circular", "low", "xl"), 2, 10 },
        { "values four levels deep", R"({"gui_size": "xl", "x": )" + nested (3, "1") + "}", 1, 10 },
        { "brackets inside a string", R"({"gui_size": "xl", "x": ")" + juce::String::repeatedString ("[{", 20000) + R"("})", 1, 10 },
        { "exactly 64 KB", R"({"knob_mode": "circular"})" + juce::String::repeatedString (" ", 64 * 1024 - 25), 2, 8 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (settingsFile(), c.text);
        auto& editor = openEditor();
        EXPECT_EQ (editor.menu.knobMode, c.mode);
        EXPECT_EQ (editor.menu.guiSize, c.size);
        closeEditor (editor);
    }

    // A link to a regular file is followed.
    const auto elsewhere = settingsFolder().getSiblingFile ("elsewhere.json");
    writeBytes (elsewhere, settingsText ("linear", "medium", "s"));
    // The loop's last file still holds this name, and symlink does not overwrite.
    settingsFile().deleteFile();
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), settingsFile().getFullPathName().toRawUTF8()), 0);
    auto& editor = openEditor();
    EXPECT_EQ (editor.menu.knobSensitivity, 4);
    EXPECT_EQ (editor.menu.guiSize, 7);
    closeEditor (editor);
    // This file lies beside the settings folder, not in it, so the test deletes it itself.
    elsewhere.deleteFile();
}

TEST (SettingsNesting, CountsBracketsOutsideStringsOnly)
{
    struct Case
    {
        const char* json;
        int limit;
        bool within;
    };
    // Escapes decide where a string ends. After \" the string goes on, so the brackets behind it
    // do not count. In "\\" the backslash is itself escaped, the next quote closes the string, and
    // [1] inside the object makes depth 2, over the limit of 1. Closing brackets with no opener
    // are no failure.
    const Case cases[] = {
        { R"({"a": "b"})", 1, true },
        { R"({"a": ["b"]})", 1, false },
        { R"({"a": ["b"]})", 2, true },
        { R"({"a": "[[[["})", 1, true },
        { R"({"a": "\"[[["})", 1, true },
        { R"({"a": "\\", "b": [1]})", 1, false },
        { "[[[[]]]]", 4, true },
        { "[[[[[]]]]]", 4, false },
        { "]]]][[[[", 4, true },
        { "", 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Settings::nestsNoDeeperThan (c.json, c.limit), c.within) << c.json << " " << c.limit;
}

// A save writes the three known settings afresh instead of editing the old text, so "theme" is
// lost and gui_size moves to the end. Until then the file keeps its original bytes.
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
    // A file inside makes the folder worth keeping: replacing or emptying it would lose "mine".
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
    // Choosing 3 changes nothing, as the sensitivity is already normal, but it still saves. The
    // "xxl" whose save failed earlier reaches the disk now, because the ids in memory are written.
    editor.menu.handleMenuResult (3);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", "xxl"));
}

TEST_F (MenuFixture, AFailedWriteLeavesTheOldFileWhole)
{
    const auto old = settingsText ("circular", "low", "xl");
    writeBytes (settingsFile(), old);
    auto& editor = openEditor();
    // The save fails under this limit, while the new mode still applies in memory. The old bytes
    // must survive, and the count of 1 below shows that no partial file is left beside them.
    ASSERT_TRUE (withFileSizeLimit (16, [&] { editor.menu.handleMenuResult (1); }));

    EXPECT_EQ (editor.menu.knobMode, 1);
    EXPECT_EQ (readBytes (settingsFile()), old);
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1);

    // With room again, the next choice writes.
    editor.menu.handleMenuResult (1);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "low", "xl"));
}

// Memory, file and scale can disagree. a saves "xxl" and sets 2.0; b then saves its own "m" over
// it, yet its sensitivity choice leaves the scale alone. Opening c reads "m" and sets 1.0 for the
// whole process, while a still holds 11.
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
    // Switches between mode and sensitivity ids and ends on the defaults 1 and 3. The slider must
    // keep its three positions, 0 to 2 in steps of 1, after each choice.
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
