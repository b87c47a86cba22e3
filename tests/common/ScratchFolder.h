#pragma once

#include <juce_core/juce_core.h>

namespace TKA::test
{

// A fresh folder for one test's files, removed afterwards. It lives in the
// test process's own temporary home, so tests running side by side in other
// processes can never pick the same one.
struct ScratchFolder
{
    explicit ScratchFolder (const char* name = "scratch")
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile (name, {}, false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    juce::File file (const char* name) const { return folder.getChildFile (name); }
    int numEntries() const { return folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(); }

    const juce::File folder;
};

} // namespace TKA::test
