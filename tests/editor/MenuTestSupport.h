#pragma once

#include <gtest/gtest.h>

#include "editor/BaseEditor.h"
#include "editor/QuorvelEditor.h"
#include "processor/QuorvelProcessor.h"
#include "common/FileSizeLimit.h"

#include <memory>
#include <vector>

namespace juce
{
// The framework's own step of its message loop (its Linux messaging code).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TKA::test
{

// TestMain points the per-user configuration folder at a fresh folder under
// /tmp; nothing here may run against the real one.
inline bool configFolderIsTemporary()
{
    const auto root = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    return root.startsWith ("/tmp/quorvel-tests-");
}

inline juce::File settingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TarnwickAudio");
}

inline juce::File settingsFile() { return settingsFolder().getChildFile ("settings.json"); }

inline void removeSettingsFolder()
{
    if (! configFolderIsTemporary())
        return;

    const auto folder = settingsFolder();
    if (folder.isDirectory())
        folder.deleteRecursively();
    else
        folder.deleteFile();
}

inline juce::String readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
}

inline void writeBytes (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.appendData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The exact settings file for three values.
inline juce::String settingsText (const char* mode, const char* sensitivity, const char* size)
{
    return juce::String ("{\r\n  \"knob_mode\": \"") + mode + "\",\r\n  \"knob_sensitivity\": \"" + sensitivity
         + "\",\r\n  \"gui_size\": \"" + size + "\"\r\n}";
}

// The plug-in code is built without modal loops, so there is no
// runDispatchLoopUntil: pump the framework's queue directly.
inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Every descendant of a window of the given type, in child order.
template <typename Type>
std::vector<Type*> descendantsOf (juce::Component& parent)
{
    std::vector<Type*> found;
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child))
            found.push_back (typed);
        const auto deeper = descendantsOf<Type> (*child);
        found.insert (found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

inline juce::Button* buttonWithText (juce::Component& window, const juce::String& text)
{
    for (auto* button : descendantsOf<juce::Button> (window))
        if (button->getButtonText() == text && button->isVisible())
            return button;
    return nullptr;
}

// The modal window on top, if it is of the given type.
template <typename Window>
Window* modalWindow()
{
    return dynamic_cast<Window*> (juce::Component::getCurrentlyModalComponent());
}

// Chooses a menu item as the popup's result, lets the message loop deliver
// what it opens and gives the modal window on top, if it is of the type.
template <typename Window>
Window* chooseAndFindModal (BaseEditor& editor, int result)
{
    editor.menu.handleMenuResult (result);
    runMessageLoop (50);
    return modalWindow<Window>();
}

// The real product processor and its editors, with the settings folder
// cleared before and after, the desktop scale put back, and the menus' web
// and document openers replaced by recorders so no browser ever starts.
class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (configFolderIsTemporary());
        removeSettingsFolder();
        processor.reset (dynamic_cast<QuorvelProcessor*> (createPluginFilter()));
        ASSERT_NE (processor, nullptr);
    }

    void TearDown() override
    {
        closeModalWindows();
        editors.clear();
        processors.clear();
        processor.reset();
        removeSettingsFolder();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        runMessageLoop (10);
    }

    QuorvelEditor& openEditor() { return openEditorFor (*processor); }

    QuorvelEditor& openEditorFor (QuorvelProcessor& p)
    {
        editors.emplace_back (dynamic_cast<QuorvelEditor*> (p.createEditor()));
        auto& editor = *editors.back();
        recordOpeners (editor.menu);
        return editor;
    }

    void recordOpeners (Menu& menu)
    {
        menu.openUrl = [this] (const juce::URL& url) {
            urls.push_back (url.toString (false));
            return true;
        };
        menu.openDocument = [this] (const juce::File& file) {
            documents.push_back (file);
            return true;
        };
    }

    void closeEditor (QuorvelEditor& editor)
    {
        for (auto it = editors.begin(); it != editors.end(); ++it)
            if (it->get() == &editor)
            {
                editors.erase (it);
                return;
            }
    }

    // Alert windows and dialogs left open by a test.
    static void closeModalWindows()
    {
        for (int guard = 0; guard < 8; ++guard)
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (modal == nullptr)
                break;
            modal->exitModalState (0);
            runMessageLoop (20);
        }
    }

    std::unique_ptr<QuorvelProcessor> processor;
    std::vector<std::unique_ptr<QuorvelProcessor>> processors; // more instances, besides processor
    std::vector<std::unique_ptr<QuorvelEditor>> editors;
    std::vector<juce::String> urls;
    std::vector<juce::File> documents;
};

} // namespace TKA::test
