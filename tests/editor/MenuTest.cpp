/*
 * Checks the editor's menu against MenuFixture, partly by building the menu and passing item IDs
 * straight to its result handler, partly by pressing keys in the real popup. IDs 1 to 11 are the
 * settings in the submenus, 12 to 16 the commands of the main menu. An effect is looked for in the
 * menu's own fields, the settings file, the desktop scale, the modal window on top, and the URLs
 * and documents the fixture records. The fixture starts without a settings folder, so a folder
 * that still does not exist proves that nothing was saved. Results from a popup arrive only while
 * the message loop runs, so those tests pump it before they check.
 */
#include "MenuTestSupport.h"

#include "editor/PluginInfo.h"

namespace TKA::test
{
namespace
{
// The parts of a menu item the tests compare, copied out so that they stay usable after the menu
// they came from is gone.
struct ItemRecord
{
    int id;
    juce::String text;
    bool ticked, enabled, separator, hasSubMenu;
};

// Lists one level only: the iterator does not descend into submenus, so a submenu shows up as a
// single record with hasSubMenu set.
std::vector<ItemRecord> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ItemRecord> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isTicked, item.isEnabled, item.isSeparator, item.subMenu != nullptr });
    }
    return items;
}

// The result points into the given menu, which must outlive it. Null means that no item has the
// name, or that the first one that has it carries no submenu.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The IDs of the ticked items of a submenu.
std::vector<int> tickedIn (const juce::PopupMenu& menu, const juce::String& name)
{
    std::vector<int> ticked;
    // A missing submenu gives an empty list, just as one without ticks does; comparing with a
    // one-element list fails for both.
    if (auto* sub = subMenuOf (menu, name))
        for (const auto& item : itemsOf (*sub))
            if (item.ticked)
                ticked.push_back (item.id);
    return ticked;
}
} // namespace

TEST_F (MenuFixture, MainMenuHoldsTheSubmenusSeparatorsAndCommandsInOrder)
{
    auto& editor = openEditor();
    const auto items = itemsOf (editor.menu.buildPopupMenu());

    // Submenu headers and separators carry ID 0, which is also what a dismissed popup reports, so
    // they cannot be mistaken for a choice.
    const std::vector<std::pair<int, juce::String>> expected {
        { 0, "Knob Mode" },
        { 0, "Knob Sensitivity" },
        { 0, "GUI Size" },
        { 0, "" },
        { 12, "Check for Updates..." },
        { 13, "Open Manual..." },
        { 14, "About..." },
        { 0, "" },
        { 15, "Plugin/DAW Info..." },
        { 16, "Save Preset..." },
    };

    // Stops here on a mismatch, because the loop indexes both lists by the size of the first.
    ASSERT_EQ (items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (items[i].id, expected[i].first);
        EXPECT_EQ (items[i].text, expected[i].second);
        EXPECT_FALSE (items[i].ticked);
        // Indices 3 and 7 are the two entries with empty text in the list above; the three
        // submenus come before the first of them.
        EXPECT_EQ (items[i].separator, i == 3 || i == 7);
        EXPECT_EQ (items[i].hasSubMenu, i < 3);
        if (! items[i].separator)
        {
            EXPECT_TRUE (items[i].enabled);
        }
    }
}

TEST_F (MenuFixture, SubmenusHoldItemsOneToElevenWithTheirTexts)
{
    auto& editor = openEditor();
    const auto menu = editor.menu.buildPopupMenu();

    // The IDs run on from one submenu to the next, so a bare result tells both the setting and its
    // value: 4 can only be the medium sensitivity.
    const std::vector<std::pair<juce::String, std::vector<std::pair<int, juce::String>>>> expected {
        { "Knob Mode", { { 1, "Linear" }, { 2, "Circular" } } },
        { "Knob Sensitivity", { { 3, "Normal" }, { 4, "Medium" }, { 5, "Low" } } },
        { "GUI Size", { { 6, "XS (80%)" }, { 7, "S (90%)" }, { 8, "M (100%)" }, { 9, "L (110%)" }, { 10, "XL (150%)" }, { 11, "XXL (200%)" } } },
    };

    for (const auto& [name, entries] : expected)
    {
        SCOPED_TRACE (name);
        auto* sub = subMenuOf (menu, name);
        // The submenu is dereferenced next, so a missing one has to end the test.
        ASSERT_NE (sub, nullptr);
        const auto items = itemsOf (*sub);
        ASSERT_EQ (items.size(), entries.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].id, entries[i].first);
            EXPECT_EQ (items[i].text, entries[i].second);
            EXPECT_TRUE (items[i].enabled);
            EXPECT_FALSE (items[i].separator);
            EXPECT_FALSE (items[i].hasSubMenu);
        }
    }
}

TEST_F (MenuFixture, TicksFollowTheLoadedAndChosenSettings)
{
    auto& editor = openEditor();
    auto menu = editor.menu.buildPopupMenu();
    // The braces make a list holding the one ID 1, not a list of that length, so exactly one item
    // may be ticked.
    EXPECT_EQ (tickedIn (menu, "Knob Mode"), std::vector<int> { 1 });
    EXPECT_EQ (tickedIn (menu, "Knob Sensitivity"), std::vector<int> { 3 });
    EXPECT_EQ (tickedIn (menu, "GUI Size"), std::vector<int> { 8 });

    // One choice from each submenu; the three ticks checked below show that a later choice leaves
    // the earlier ones in place.
    editor.menu.handleMenuResult (2);
    editor.menu.handleMenuResult (5);
    editor.menu.handleMenuResult (10);
    // A menu keeps the ticks it was built with, so it has to be built again to show the new
    // choices.
    menu = editor.menu.buildPopupMenu();
    EXPECT_EQ (tickedIn (menu, "Knob Mode"), std::vector<int> { 2 });
    EXPECT_EQ (tickedIn (menu, "Knob Sensitivity"), std::vector<int> { 5 });
    EXPECT_EQ (tickedIn (menu, "GUI Size"), std::vector<int> { 10 });
    for (const auto& item : itemsOf (menu))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST_F (MenuFixture, EachSettingsChoiceAppliesItAndRewritesTheFile)
{
    // One row: the chosen ID, the three settings expected afterwards as item IDs, and the values
    // expected in the file, in the order mode, sensitivity, size.
    struct Case
    {
        int result, mode, sensitivity, size;
        const char* file;
    };
    // Every row starts from 1, 3 and 8 and changes at most one of them: result 4 gives 1, 4, 8 and
    // the file "linear|medium|m". Rows 1, 3 and 8 choose the value already set and still expect a
    // file.
    const Case cases[] = {
        { 1, 1, 3, 8, "linear|normal|m" },
        { 2, 2, 3, 8, "circular|normal|m" },
        { 3, 1, 3, 8, "linear|normal|m" },
        { 4, 1, 4, 8, "linear|medium|m" },
        { 5, 1, 5, 8, "linear|low|m" },
        { 6, 1, 3, 6, "linear|normal|xs" },
        { 7, 1, 3, 7, "linear|normal|s" },
        { 8, 1, 3, 8, "linear|normal|m" },
        { 9, 1, 3, 9, "linear|normal|l" },
        { 10, 1, 3, 10, "linear|normal|xl" },
        { 11, 1, 3, 11, "linear|normal|xxl" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        // Has to come before the editor opens: the row expects the default settings, and a file
        // found afterwards must come from this row's choice.
        removeSettingsFolder();
        auto& editor = openEditor();
        editor.menu.handleMenuResult (c.result);

        EXPECT_EQ (editor.menu.knobMode, c.mode);
        EXPECT_EQ (editor.menu.knobSensitivity, c.sensitivity);
        EXPECT_EQ (editor.menu.guiSize, c.size);
        // Kept in a local because the raw UTF-8 pointers passed on below point into its strings.
        const auto parts = juce::StringArray::fromTokens (c.file, "|", "");
        EXPECT_EQ (readBytes (settingsFile()), settingsText (parts[0].toRawUTF8(), parts[1].toRawUTF8(), parts[2].toRawUTF8()));
        EXPECT_TRUE (urls.empty());
        // Destroys the editor, so the reference must not be used after this.
        closeEditor (editor);
    }
}

TEST_F (MenuFixture, ChoosingTheTickedItemStillAppliesAndRewritesTheFile)
{
    // The file holds one known value and one unknown key. The exact comparison at the end shows
    // that a save writes the whole file anew: "extra" disappears and the two absent settings
    // appear with their defaults.
    writeBytes (settingsFile(), "{\"gui_size\": \"m\", \"extra\": \"kept until the next save\"}");
    auto& editor = openEditor();
    ASSERT_EQ (editor.menu.guiSize, 8);
    // Moves the scale away from 100% once the editor is open, so that finding 1.0 again can only
    // be the work of the menu choice.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.5f);

    editor.menu.handleMenuResult (8);

    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", "m"));
}

TEST_F (MenuFixture, DismissAndUnknownResultsChangeNothingAndWriteNothing)
{
    // 0 is the popup's result when it is dismissed, and 17 is the first number past the last item
    // ID.
    for (const int result : { 0, -1, 17, 100 })
    {
        SCOPED_TRACE (result);
        auto& editor = openEditor();
        editor.menu.handleMenuResult (result);
        // Gives anything queued by the handler time to happen; without this a late dialog would go
        // unnoticed.
        runMessageLoop (20);

        EXPECT_EQ (editor.menu.knobMode, 1);
        EXPECT_EQ (editor.menu.knobSensitivity, 3);
        EXPECT_EQ (editor.menu.guiSize, 8);
        EXPECT_FALSE (settingsFolder().exists());
        EXPECT_TRUE (urls.empty());
        EXPECT_TRUE (documents.empty());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        closeEditor (editor);
    }
}

TEST_F (MenuFixture, CheckForUpdatesOpensTheAccountPageAndNothingElse)
{
    auto& editor = openEditor();
    editor.menu.handleMenuResult (12);

    // Ends the test on an empty list, which the next lines would otherwise index.
    ASSERT_EQ (urls.size(), 1u);
    EXPECT_EQ (urls[0], "https://www.tarnwickaudio.com/account");
    EXPECT_TRUE (urls[0].startsWith ("https://www.tarnwickaudio.com/"));
    EXPECT_TRUE (documents.empty());
    EXPECT_FALSE (settingsFolder().exists());
    EXPECT_EQ (editor.menu.knobMode, 1);
}

TEST_F (MenuFixture, TheManualIsLookedForUnderTheGlobalApplicationsFolder)
{
    auto& editor = openEditor();
    const auto expected = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                              .getChildFile ("Tarnwick Audio")
                              .getChildFile ("Manuals")
                              .getChildFile ("Quorvel.pdf");
    EXPECT_EQ (editor.menu.manualFile, expected);
}

TEST_F (MenuFixture, OpenManualOpensThePresentDocumentElseTheOnlineManual)
{
    // Only a unique name is picked here and nothing is created, so the manual does not exist until
    // the second round makes its folders.
    const juce::TemporaryFile folder;
    const auto manual = folder.getFile().getChildFile ("Tarnwick Audio").getChildFile ("Manuals").getChildFile ("Quorvel.pdf");

    auto& editor = openEditor();
    // Replaces the path set by the editor, so the outcome does not depend on a manual installed on
    // the machine.
    editor.menu.manualFile = manual;

    editor.menu.handleMenuResult (13);
    EXPECT_TRUE (documents.empty());
    ASSERT_EQ (urls.size(), 1u);
    EXPECT_EQ (urls[0], "https://www.tarnwickaudio.com/manuals/quorvel");

    // Emptied so that the second round cannot pass or fail on the URL of the first.
    urls.clear();
    ASSERT_TRUE (manual.getParentDirectory().createDirectory());
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
    editor.menu.handleMenuResult (13);
    EXPECT_TRUE (urls.empty());
    ASSERT_EQ (documents.size(), 1u);
    EXPECT_EQ (documents[0], manual);

    // A failure to open it is not followed by the browser.
    documents.clear();
    // Still records the file but reports failure: one document and no URL then show that the
    // attempt was made and its result did not lead to the online manual.
    editor.menu.openDocument = [this] (const juce::File& f) {
        documents.push_back (f);
        return false;
    };
    editor.menu.handleMenuResult (13);
    EXPECT_EQ (documents.size(), 1u);
    EXPECT_TRUE (urls.empty());
    folder.getFile().deleteRecursively();
}

TEST_F (MenuFixture, AboutBringsThePanelToTheFront)
{
    auto& editor = openEditor();
    // The last child is the one drawn in front. The panel must not be there already, or the check
    // after the choice would prove nothing.
    ASSERT_NE (editor.getIndexOfChildComponent (&editor.about), editor.getNumChildComponents() - 1);

    editor.menu.handleMenuResult (14);

    EXPECT_EQ (editor.getIndexOfChildComponent (&editor.about), editor.getNumChildComponents() - 1);
    EXPECT_TRUE (urls.empty());
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (MenuFixture, PluginInfoShowsTheBoxWithoutWaiting)
{
    // The box is still open when the choice has returned; the fixture closes it during tear-down.
    auto* box = chooseAndFindModal<juce::AlertWindow> (openEditor(), 15);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Quorvel");
    EXPECT_EQ (box->getNumButtons(), 1);
    EXPECT_NE (buttonWithText (*box, "OK"), nullptr);

    // The window's description is its title, ". " and the message.
    const auto text = PluginInfo::text (*processor, juce::PluginHostType().getHostDescription());
    // Pins the start of the text literally, since the full comparison below takes its expected
    // value from the same function that the product offers.
    EXPECT_TRUE (text.startsWith ("Plugin: Quorvel\nVersion: 3.0.0 BUILD 332\n"));
    EXPECT_EQ (box->getDescription(), "Quorvel. " + text);
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (MenuFixture, SavePresetOpensTheSaveDialog)
{
    auto& editor = openEditor();
    auto* dialog = chooseAndFindModal<juce::FileChooserDialogBox> (editor, 16);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset...");
    // The chooser has to stay alive as long as its dialog is open, so the menu must still hold it
    // here.
    ASSERT_NE (editor.menu.presetChooser, nullptr);
    // Nothing has been picked yet, hence the empty file.
    EXPECT_EQ (editor.menu.presetChooser->getResult(), juce::File());
}

//==============================================================================
// The real popup, driven from the keyboard as a user would.
namespace
{
// Nothing runs the message loop between opening the popup and the last key:
// the popup's own timers, which follow the pointer and the window focus,
// never run, so tests sharing the display cannot disturb it. The result is
// delivered on the loop afterwards, as always.
juce::Component* openPopup (Menu& menu)
{
    // Returns at once with the popup open and modal. The window handed back may be used only until
    // a key dismisses it and the loop has run.
    menu.show();
    return juce::Component::getCurrentlyModalComponent();
}

// Calls the window's key handler directly, so neither the keyboard focus nor the message loop is
// needed.
void press (juce::Component& window, int keyCode) { window.keyPressed (juce::KeyPress (keyCode)); }

// From the top of the open popup down to "GUI Size" and into its submenu.
juce::Component* openSizeSubmenu (juce::Component& popup)
{
    // Nothing is highlighted at first, so the first press lands on "Knob Mode", the second on
    // "Knob Sensitivity" and the third on "GUI Size".
    for (int i = 0; i < 3; ++i)
        press (popup, juce::KeyPress::downKey);
    press (popup, juce::KeyPress::rightKey);
    return juce::Component::getCurrentlyModalComponent();
}

// Upwards from the top wraps to the last item, which is then chosen.
void chooseLastItem (juce::Component& menuWindow)
{
    // Serves both menus: in the main popup this chooses item 16, in the size submenu item 11.
    press (menuWindow, juce::KeyPress::upKey);
    press (menuWindow, juce::KeyPress::returnKey);
    runMessageLoop (50);
}
} // namespace

TEST_F (MenuFixture, ThePopupOpensWithoutBlockingAndReportsTheChosenItem)
{
    auto& editor = openEditor();
    auto* popup = openPopup (editor.menu);
    ASSERT_NE (popup, nullptr); // open, and show() has already returned
    EXPECT_FALSE (settingsFolder().exists());

    // First entry "Knob Mode", into its submenu ("Linear"), down to "Circular".
    press (*popup, juce::KeyPress::downKey);
    press (*popup, juce::KeyPress::rightKey);
    // An open submenu is a modal window of its own, and the keys that follow must go to it instead
    // of the main popup.
    auto* sub = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (sub, nullptr);
    press (*sub, juce::KeyPress::downKey);
    press (*sub, juce::KeyPress::returnKey);
    // The setting changes only once the loop has delivered the result, so the checks must come
    // after this.
    runMessageLoop (50);

    EXPECT_EQ (editor.menu.knobMode, 2);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("circular", "normal", "m"));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (MenuFixture, EscapeDismissesThePopupAndChangesNothing)
{
    auto& editor = openEditor();
    auto* popup = openPopup (editor.menu);
    ASSERT_NE (popup, nullptr);

    press (*popup, juce::KeyPress::escapeKey);
    runMessageLoop (50);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (editor.menu.knobMode, 1);
    EXPECT_FALSE (settingsFolder().exists());
    EXPECT_TRUE (urls.empty());
}

TEST_F (MenuFixture, AChoiceArrivingAfterTheEditorClosedTouchesNothing)
{
    auto& editor = openEditor();
    auto* popup = openPopup (editor.menu);
    ASSERT_NE (popup, nullptr);
    // Destroys the menu while its popup stays open and still takes keys.
    closeEditor (editor);

    // "Save Preset..." (upwards from the top wraps to the last item), then
    // "XXL (200%)" in a second round: neither may reach the gone menu.
    chooseLastItem (*popup);
    // Item 16 would have opened the save dialog, so no modal window means the choice was dropped.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    auto& second = openEditor();
    popup = openPopup (second.menu);
    ASSERT_NE (popup, nullptr);
    // The submenu must be open before the editor closes, so that the last keys choose a size and
    // not a command.
    auto* sizes = openSizeSubmenu (*popup);
    ASSERT_NE (sizes, nullptr);
    closeEditor (second);
    chooseLastItem (*sizes);

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (settingsFolder().exists());
    // A size choice that got through would have left 2.0 here and written the file, as the next
    // test shows.
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST_F (MenuFixture, TheSameKeysReachALiveMenu)
{
    // The control for the test above: the same key presses do act while the
    // editor is open.
    auto& editor = openEditor();
    auto* popup = openPopup (editor.menu);
    ASSERT_NE (popup, nullptr);
    auto* sizes = openSizeSubmenu (*popup);
    ASSERT_NE (sizes, nullptr);
    chooseLastItem (*sizes);

    EXPECT_EQ (editor.menu.guiSize, 11);
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 2.0f);
    EXPECT_EQ (readBytes (settingsFile()), settingsText ("linear", "normal", "xxl"));
}

TEST_F (MenuFixture, ALateResultCallbackIsDropped)
{
    auto& editor = openEditor();
    // Taken while the menu exists and called after it is gone, which tests the callback alone,
    // without a popup or keys.
    auto callback = editor.menu.makeResultCallback();
    closeEditor (editor);

    // Covers dismissal and all sixteen item IDs, so settings, web pages and dialogs all get their
    // chance to appear.
    for (int result = 0; result <= 16; ++result)
        callback (result);
    runMessageLoop (50);

    EXPECT_FALSE (settingsFolder().exists());
    EXPECT_TRUE (urls.empty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

} // namespace TKA::test
