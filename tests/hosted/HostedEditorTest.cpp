// The plug-in's window as a host opens it: through the framework's hosting
// classes, in a real window, closed and opened again while audio runs.

#include "hosted/HostedPlugin.h"

#include <atomic>
#include <dlfcn.h>
#include <thread>

namespace TKA::test
{
namespace
{
// Plain Xvfb runs no window manager, so focus and stacking requests can come
// back as X errors; Xlib's default handler would end the process.
int ignoreXError (void*, void*) { return 0; }

void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
            setHandler (ignoreXError);
}

// Noise through the instance on a thread of its own, as a host's audio thread.
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p)
    {
        thread = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            std::mt19937 random (7);

            while (running.load())
            {
                fillNoise (buffer, random, 0.5f);
                plugin.processBlock (buffer, midi);
                ++blocks;
            }
        });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

// Opens the instance's editor in a window of its own, lets it run, closes it.
void openAndClose (juce::AudioPluginInstance& plugin, int milliseconds)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (plugin.getActiveEditor(), editor.get());

    editor->setVisible (true);
    editor->addToDesktop (0);
    ignoreXErrors();
    pumpMessages (milliseconds);

    EXPECT_EQ (editor->getWidth(), 933);
    EXPECT_EQ (editor->getHeight(), 283);

    editor->removeFromDesktop();
    editor.reset();
    EXPECT_EQ (plugin.getActiveEditor(), nullptr);
}

TEST (HostedEditor, Vst3WindowOpensClosesAndOpensAgainWhileAudioRuns)
{
    juce::Desktop::getInstance().getDisplays();
    ignoreXErrors();

    auto plugin = instantiate (Format::vst3, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    openAndClose (*plugin, 300);

    {
        AudioThread audio (*plugin);

        for (int round = 0; round < 4; ++round)
            openAndClose (*plugin, round % 2 == 0 ? 250 : 20);

        // The window's parameter changes reach the host while audio runs.
        auto* gain = findParameter (*plugin, "Gain");
        ASSERT_NE (gain, nullptr);
        gain->setValueNotifyingHost (0.75f);
        openAndClose (*plugin, 100);
        EXPECT_NEAR (gain->getValue(), 0.75f, 1.0e-6f);

        pumpMessages (50);
        EXPECT_GT (audio.blocks.load(), 0);
    }

    plugin->releaseResources();
}

} // namespace
} // namespace TKA::test
