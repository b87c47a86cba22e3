// Threads a host brings to a plug-in: automation from control threads and
// state restores from the host's thread while audio runs on its own.

#include "hosted/HostedPlugin.h"

namespace TKA::test
{
namespace
{
class HostedThreads : public ::testing::TestWithParam<Format>
{
};

// Processes the stream on an audio thread and counts bad samples.
struct AudioRunner
{
    explicit AudioRunner (juce::AudioPluginInstance& p, int blockSize = 64)
        : plugin (p), buffer (2, blockSize),
          thread ([this] {
              processStream (plugin, buffer, position);
              const auto check = checkBuffer (buffer);
              bad += check.nonFinite + check.subnormal;
          })
    {
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    std::int64_t position = 0;
    std::atomic<int> bad { 0 };
    LoopThread thread;
};

// Lets the other threads run while the message loop turns, as in a host.
void runFor (int milliseconds)
{
    pumpMessages (milliseconds);
}

TEST_P (HostedThreads, ParametersFromTwoThreadsWhileProcessing)
{
    auto plugin = instantiate (GetParam(), 48000.0, 64);
    ASSERT_NE (plugin, nullptr);
    const auto params = controlParameters (*plugin);
    ASSERT_EQ (params.size(), 5);

    AudioRunner audio (*plugin);

    auto automate = [&params] (unsigned seed) {
        return [&params, random = std::mt19937 (seed)]() mutable {
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            auto* p = params[(int) (random() % (unsigned) params.size())];
            p->beginChangeGesture();
            p->setValueNotifyingHost (unit (random));
            p->endChangeGesture();
            std::this_thread::sleep_for (std::chrono::microseconds (50));
        };
    };

    {
        LoopThread first (automate (1));
        LoopThread second (automate (2));
        runFor (400);
        first.stop();
        second.stop();
        EXPECT_GT (first.iterations(), 100);
        EXPECT_GT (second.iterations(), 100);
    }

    audio.thread.stop();
    EXPECT_GT (audio.thread.iterations(), 100);
    EXPECT_EQ (audio.bad.load(), 0);
}

TEST_P (HostedThreads, StateRestoresWhileAudioRuns)
{
    auto plugin = instantiate (GetParam(), 48000.0, 64);
    ASSERT_NE (plugin, nullptr);
    const auto params = controlParameters (*plugin);

    // Two states to alternate between: the defaults and everything moved.
    const auto defaults = saveState (*plugin);
    auto other = instantiate (GetParam(), 48000.0, 64);
    ASSERT_NE (other, nullptr);
    for (auto* p : controlParameters (*other))
        p->setValue (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    juce::AudioBuffer<float> block (2, 64);
    std::int64_t position = 0;
    processStream (*other, block, position);
    const auto moved = saveState (*other);
    ASSERT_NE (moved, defaults);

    AudioRunner audio (*plugin);
    int restores = 0;

    for (; restores < 40; ++restores)
    {
        restoreState (*plugin, restores % 2 == 0 ? moved : defaults);
        pumpMessages (5);
    }

    // End on the moved state, let audio carry it, then stop.
    restoreState (*plugin, moved);
    runFor (50);
    audio.thread.stop();
    pumpMessages (20);

    EXPECT_GT (audio.thread.iterations(), 40);
    EXPECT_EQ (audio.bad.load(), 0);

    const auto otherParams = controlParameters (*other);
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ (params[i]->getValue(), otherParams[i]->getValue()) << params[i]->getName (64);

    EXPECT_EQ (saveState (*plugin), moved);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedThreads, ::testing::Values (Format::vst3, Format::lv2), FormatName());

} // namespace
} // namespace TKA::test
