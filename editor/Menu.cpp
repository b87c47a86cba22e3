/*
 * Builds the settings popup, carries out the chosen item and keeps the three GUI settings in step
 * with their file. loadSettings() applies the stored or default choices; show() opens the popup,
 * and the chosen ID comes back later through handleMenuResult(). Each setter applies a choice and
 * records it in the settings object, which saveSettings() then writes out, so a setter has to run
 * before the save. The menu reads the controls through its owner reference, so the owner must
 * outlive it.
 */
#include "editor/Menu.h"

#include "editor/BaseEditor.h"
#include "editor/PluginInfo.h"
#include "editor/PresetDump.h"
#include "editor/Settings.h"

namespace TKA
{

// Only paths and openers are set up here; no file is read. Until loadSettings() runs the three
// settings are 0, which is no item's ID, so the popup ticks nothing.
Menu::Menu (BaseEditor& o)
    : owner (o),
      settings (std::make_unique<juce::DynamicObject>()),
      settingsPath (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                    + "/TarnwickAudio/settings.json"),
      manualFile (juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                      .getChildFile ("Tarnwick Audio")
                      .getChildFile ("Manuals")
                      .getChildFile (juce::String ("Quorvel") + ".pdf")),
      openUrl ([] (const juce::URL& url) { return url.launchInDefaultBrowser(); }),
      openDocument ([] (const juce::File& file) { return file.startAsProcess(); })
{
}

// The chooser goes first: its dialog closes and its callback is dropped.
Menu::~Menu()
{
    presetChooser.reset();
}

//==============================================================================
juce::PopupMenu Menu::buildPopupMenu() const
{
    // An item is ticked when its ID equals the stored setting. The submenus share one result
    // callback, so IDs must be unique across the whole popup.
    juce::PopupMenu knobModeMenu;
    knobModeMenu.addItem (linearId, "Linear", true, knobMode == linearId);
    knobModeMenu.addItem (circularId, "Circular", true, knobMode == circularId);

    juce::PopupMenu sensitivityMenu;
    sensitivityMenu.addItem (normalId, "Normal", true, knobSensitivity == normalId);
    sensitivityMenu.addItem (mediumId, "Medium", true, knobSensitivity == mediumId);
    sensitivityMenu.addItem (lowId, "Low", true, knobSensitivity == lowId);

    juce::PopupMenu sizeMenu;
    sizeMenu.addItem (xsId, "XS (80%)", true, guiSize == xsId);
    sizeMenu.addItem (sId, "S (90%)", true, guiSize == sId);
    sizeMenu.addItem (mId, "M (100%)", true, guiSize == mId);
    sizeMenu.addItem (lId, "L (110%)", true, guiSize == lId);
    sizeMenu.addItem (xlId, "XL (150%)", true, guiSize == xlId);
    sizeMenu.addItem (xxlId, "XXL (200%)", true, guiSize == xxlId);

    juce::PopupMenu menu;
    menu.addSubMenu ("Knob Mode", knobModeMenu);
    menu.addSubMenu ("Knob Sensitivity", sensitivityMenu);
    menu.addSubMenu ("GUI Size", sizeMenu);

    // The menu takes a copy of the item, so the same separator can be added twice.
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;

    menu.addItem (separator);
    menu.addItem (checkForUpdatesId, "Check for Updates...", true, false);
    menu.addItem (openManualId, "Open Manual...", true, false);
    menu.addItem (aboutId, "About...", true, false);
    menu.addItem (separator);
    menu.addItem (pluginInfoId, "Plugin/DAW Info...", true, false);
    menu.addItem (savePresetId, "Save Preset...", true, false);
    return menu;
}

void Menu::show()
{
    buildPopupMenu().showMenuAsync (juce::PopupMenu::Options(), makeResultCallback());
}

// The host may close the editor while the popup is open; the result then
// arrives for a menu that is gone and is dropped.
std::function<void (int)> Menu::makeResultCallback()
{
    return [menu = juce::WeakReference<Menu> (this)] (int result) {
        if (auto* m = menu.get())
            m->handleMenuResult (result);
    };
}

void Menu::handleMenuResult (int result)
{
    // Closing the popup without a choice gives 0, which falls through to the default and changes
    // nothing. For the settings the result is passed on unchanged, because the item ID is also the
    // stored value.
    switch (result)
    {
        case linearId:
        case circularId:
            setKnobMode (result);
            saveSettings();
            break;

        case normalId:
        case mediumId:
        case lowId:
            setKnobSensitivity (result);
            saveSettings();
            break;

        case xsId:
        case sId:
        case mId:
        case lId:
        case xlId:
        case xxlId:
            setGuiSize (result);
            saveSettings();
            break;

        case checkForUpdatesId:
            openUrl (juce::URL (accountPageAddress));
            break;

        case openManualId:
            openManual();
            break;

        case aboutId:
            owner.about.toFront (true);
            break;

        case pluginInfoId:
            showPluginInfo();
            break;

        case savePresetId:
            savePreset();
            break;

        default:
            break;
    }
}

void Menu::openManual()
{
    // The local copy is preferred, and the web page is used only when that file is absent. The
    // result of openDocument is not looked at, so a failed start does not lead to the web page.
    if (manualFile.exists())
        openDocument (manualFile);
    else
        openUrl (juce::URL (onlineManualAddress));
}

//==============================================================================
void Menu::setKnobMode (int id)
{
    // The member drives the popup's tick, the call changes the live sliders and the property is
    // what gets saved; the three must change together. owner.choiceSliders is not passed on, and
    // the file is left alone until saveSettings().
    knobMode = id;
    Settings::applyKnobMode (owner.sliders, id);
    settings->setProperty (Settings::knobModeKey, Settings::knobModeText (id));
}

void Menu::setKnobSensitivity (int id)
{
    knobSensitivity = id;
    Settings::applyDragDistance (owner.sliders, id);
    settings->setProperty (Settings::knobSensitivityKey, Settings::knobSensitivityText (id));
}

void Menu::setGuiSize (int id)
{
    guiSize = id;
    // The desktop object is shared by the JUCE windows of the loaded module, so the new scale
    // reaches its other open editors too, not just this one.
    juce::Desktop::getInstance().setGlobalScaleFactor (Settings::guiScale (id));
    settings->setProperty (Settings::guiSizeKey, Settings::guiSizeText (id));
}

// The new text goes to a temporary file beside the old one and is then moved
// over it, so a failed write never costs the user the settings they had.
void Menu::saveSettings()
{
    const juce::File file (settingsPath);
    const auto folder = file.getParentDirectory();

    // The folder may be missing on the first save, and the temporary file needs it.
    // createDirectory() also makes missing parent folders.
    if (! folder.isDirectory())
        folder.createDirectory();

    Settings::replaceFileContents (file, Settings::toFileBytes (*settings));
}

void Menu::loadSettings()
{
    const juce::File file (settingsPath);

    if (! file.existsAsFile())
    {
        // Going through the setters fills the settings object as well, so a later change of one
        // setting saves all three. The defaults themselves are not written to disk here.
        setKnobMode (linearId);
        setKnobSensitivity (normalId);
        setGuiSize (mId);
        return;
    }

    const auto parsed = Settings::readFile (file);
    // A missing key takes its own fallback while the others keep their stored text. Only these
    // three keys are carried into the settings object, so other properties found in the file are
    // not part of the next save.
    auto read = [&parsed] (const char* key, const char* fallback) { return parsed.getProperty (key, fallback).toString(); };

    setKnobMode (Settings::knobModeId (read (Settings::knobModeKey, "linear")));
    setKnobSensitivity (Settings::knobSensitivityId (read (Settings::knobSensitivityKey, "normal")));
    setGuiSize (Settings::guiSizeId (read (Settings::guiSizeKey, "m")));
}

//==============================================================================
void Menu::showPluginInfo()
{
    const auto text = PluginInfo::text (owner.baseProcessor, juce::PluginHostType().getHostDescription());
    // The box opens without waiting and nothing needs its result. The cast picks the callback
    // overload, as a bare nullptr would be ambiguous.
    juce::NativeMessageBox::showAsync (PluginInfo::options (text, &owner),
                                       static_cast<juce::ModalComponentManager::Callback*> (nullptr));
}

//==============================================================================
void Menu::savePreset()
{
    // The chooser is a member because it must live on after this method returns, until the dialog
    // is done. Saving again while one is open replaces it, which closes the earlier dialog.
    presetChooser = std::make_unique<juce::FileChooser> (
        "Save Preset...", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.h", true, false, nullptr);
    // One file, no folders; the framework's own browser (used where there is
    // no native dialog) offers nothing to pick without canSelectFiles.
    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                makePresetCallback());
}

// Like the popup's result, the chooser's may come after the editor is gone.
std::function<void (const juce::FileChooser&)> Menu::makePresetCallback()
{
    return [menu = juce::WeakReference<Menu> (this)] (const juce::FileChooser& chooser) {
        if (auto* m = menu.get())
            m->writePresetText (chooser.getResult());
    };
}

// The whole text is composed first and replaces the file in one step: a
// failed write leaves the old file as it was.
void Menu::writePresetText (const juce::File& file)
{
    if (file == juce::File())
        return;

    PresetDump::write (file, PresetDump::compose ("Quorvel", owner.sliders, owner.buttons, owner.choiceSliders,
                                                  owner.baseProcessor.valueTreeState));
}

} // namespace TKA
