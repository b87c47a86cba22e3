#include "editor/Menu.h"

namespace TKA
{

// Placeholder until the settings menu lands.
Menu::Menu (BaseEditor& o)
    : owner (o),
      settings (std::make_unique<juce::DynamicObject>()),
      settingsPath (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
                    + "/TarnwickAudio/settings.json")
{
}

Menu::~Menu() = default;
void Menu::show() {}
void Menu::handleMenuResult (int) {}
void Menu::setKnobMode (int id) { knobMode = id; }
void Menu::setKnobSensitivity (int id) { knobSensitivity = id; }
void Menu::setGuiSize (int id) { guiSize = id; }
void Menu::saveSettings() {}
void Menu::loadSettings() {}
void Menu::showPluginInfo() {}
void Menu::savePreset() {}

} // namespace TKA
