#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace TKA
{

class BaseEditor;

// The editor's settings menu; also holds the three GUI settings and the path
// of the settings file they are kept in.
class Menu
{
public:
    // Item IDs; each setting is stored as the ID of the item that selects it.
    enum ItemId
    {
        linearId = 1,
        circularId,
        normalId,
        mediumId,
        lowId,
        xsId,
        sId,
        mId,
        lId,
        xlId,
        xxlId,
        checkForUpdatesId,
        openManualId,
        aboutId,
        pluginInfoId,
        savePresetId
    };

    explicit Menu (BaseEditor& owner);
    virtual ~Menu();

    void show();
    void handleMenuResult (int result);

    // The popup as show() opens it, built from the current settings.
    juce::PopupMenu buildPopupMenu() const;

    // What show() hands to the popup: it acts only while this menu exists.
    std::function<void (int)> makeResultCallback();

    void setKnobMode (int id);
    void setKnobSensitivity (int id);
    void setGuiSize (int id);
    void saveSettings();
    void loadSettings();

    void showPluginInfo();

    // Writes the preset listing to the chosen file; no file (a cancelled
    // dialog) writes nothing.
    void writePresetText (const juce::File& file);

    // What savePreset() hands to its chooser: it writes only while this menu
    // exists.
    std::function<void (const juce::FileChooser&)> makePresetCallback();

    BaseEditor& owner;
    int knobMode = 0;
    int knobSensitivity = 0;
    int guiSize = 0;
    std::unique_ptr<juce::DynamicObject> settings;
    juce::String settingsPath;

    static constexpr const char* accountPageAddress = "https://www.tarnwickaudio.com/account";
    static constexpr const char* onlineManualAddress = "https://www.tarnwickaudio.com/manuals/quorvel";

    // Where "Open Manual..." looks for the local copy.
    juce::File manualFile;

    // How web pages and the local manual are opened; tests swap these.
    std::function<bool (const juce::URL&)> openUrl;
    std::function<bool (const juce::File&)> openDocument;

    // The open "Save Preset..." dialog, if any; it closes with the menu.
    std::unique_ptr<juce::FileChooser> presetChooser;

protected:
    void savePreset();

private:
    void openManual();

    JUCE_DECLARE_WEAK_REFERENCEABLE (Menu)
    JUCE_DECLARE_NON_COPYABLE (Menu)
};

} // namespace TKA
