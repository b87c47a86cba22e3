#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TKA
{

class BaseEditor;

// The editor's settings menu; also holds the three GUI settings and the path
// of the settings file they are kept in.
class Menu
{
public:
    explicit Menu (BaseEditor& owner);
    virtual ~Menu();

    void show();
    void handleMenuResult (int result);

    void setKnobMode (int id);
    void setKnobSensitivity (int id);
    void setGuiSize (int id);
    void saveSettings();
    void loadSettings();

    void showPluginInfo();

    BaseEditor& owner;
    int knobMode = 0;
    int knobSensitivity = 0;
    int guiSize = 0;
    std::unique_ptr<juce::DynamicObject> settings;
    juce::String settingsPath;

protected:
    void savePreset();

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Menu)
    JUCE_DECLARE_NON_COPYABLE (Menu)
};

} // namespace TKA
