// The plug-in's window as a host opens it, on a real (virtual) display:
// opened, closed and opened again while audio runs, and several instances
// with their windows open at once.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedEditorWindow : public ::testing::TestWithParam<Format>
{
};

struct AudioRunner
{
    explicit AudioRunner (juce::AudioPluginInstance& p)
        : plugin (p), buffer (2, 256),
          thread ([this] {
              processStream (plugin, buffer, position);
              const auto check = checkBuffer (buffer);
              bad += check.nonFinite + check.subnormal;
              std::this_thread::sleep_for (std::chrono::milliseconds (1));
          })
    {
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    std::int64_t position = 0;
    std::atomic<int> bad { 0 };
    LoopThread thread;
};

// Opens the instance's editor in a window of its own, as a host does.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor != nullptr)
    {
        // The plug-in's own framework may have just opened its display and
        // put in its handlers.
        ignoreXErrors();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    return editor;
}

void expectShowing (juce::AudioProcessorEditor& editor, const std::string& where)
{
    EXPECT_TRUE (editor.isOnDesktop()) << where;
    EXPECT_EQ (editor.getWidth(), 933) << where;
    EXPECT_EQ (editor.getHeight(), 283) << where;
}

TEST_P (HostedEditorWindow, OpensClosesAndOpensAgainWhileAudioRuns)
{
    auto plugin = instantiate (GetParam(), 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    AudioRunner audio (*plugin);

    for (int round = 0; round < 3; ++round)
    {
        auto editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr) << "round " << round;
        pumpMessages (300);
        expectShowing (*editor, "round " + std::to_string (round));
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());

        editor.reset();
        pumpMessages (100);
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    // A host-side change made while a window is open stays with the instance.
    auto* gain = findParameter (*plugin, "Gain");
    ASSERT_NE (gain, nullptr);
    {
        auto editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        gain->setValueNotifyingHost (0.75f);
        pumpMessages (100);
    }
    pumpMessages (50);
    EXPECT_NEAR (gain->getValue(), 0.75f, 1.0e-6f);

    audio.thread.stop();
    EXPECT_GT (audio.thread.iterations(), 50);
    EXPECT_EQ (audio.bad.load(), 0);
}

TEST (HostedEditorWindows, SeveralInstancesWithOpenEditorsAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

    for (auto format : { Format::vst3, Format::lv2, Format::vst3, Format::lv2 })
    {
        plugins.push_back (instantiate (format, 48000.0, 256));
        ASSERT_NE (plugins.back(), nullptr);
    }

    std::vector<std::unique_ptr<AudioRunner>> audio;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

    for (auto& p : plugins)
    {
        audio.push_back (std::make_unique<AudioRunner> (*p));
        editors.push_back (openEditor (*p));
        ASSERT_NE (editors.back(), nullptr);
    }

    pumpMessages (500);

    for (size_t i = 0; i < editors.size(); ++i)
        expectShowing (*editors[i], "instance " + std::to_string (i));

    // Closed out of order while the others stay open.
    editors[1].reset();
    editors[2].reset();
    pumpMessages (100);
    expectShowing (*editors[0], "first instance after two closed");
    expectShowing (*editors[3], "last instance after two closed");
    editors.clear();
    pumpMessages (50);

    for (auto& a : audio)
    {
        a->thread.stop();
        EXPECT_GT (a->thread.iterations(), 20);
        EXPECT_EQ (a->bad.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditorWindow, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
