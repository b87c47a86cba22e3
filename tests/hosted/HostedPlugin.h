#pragma once

// Loads the built VST3 and LV2 through the framework's hosting classes, the
// way a host does: scan the bundle, create an instance from its description,
// drive it only through juce::AudioPluginInstance.

#include "common/TestProcess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace TKA::test
{

enum class Format
{
    vst3,
    lv2
};

const char* formatName (Format format) noexcept;

// gtest parameter name: "VST3" / "LV2".
struct FormatName
{
    std::string operator() (const ::testing::TestParamInfo<Format>& info) const { return formatName (info.param); }
};

// Where the built plug-ins live; QUORVEL_VST3_PATH / QUORVEL_LV2_PATH in the
// environment override the paths the build compiled in.
juce::File pluginBundle (Format format);

// The format manager of the test process (VST3 and LV2 only), made on first use.
juce::AudioPluginFormatManager& formatManager();

// Deletes it (with the LV2 world it holds); the test runner does so before
// the framework shuts down.
void releaseFormatManager();

// Scans the built bundle. Fails the current test (and returns an empty
// description) when the bundle holds no plug-in.
juce::PluginDescription describe (Format format);

// Creates an instance with the given main bus width (1 or 2), prepared at
// the rate and block size. Null (with a test failure) when it cannot load.
std::unique_ptr<juce::AudioPluginInstance> instantiate (Format format, double sampleRate = 48000.0,
                                                        int blockSize = 512, int numChannels = 2);

// Prepares (or re-prepares) the instance and waits, on the message loop, for
// the latency it reports.
void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

// Runs the message loop for this long, so that plug-in windows and timers
// get their events even though the tests block the message thread.
void pumpMessages (int milliseconds);

// Delivers what is waiting on the message loop, without waiting for more.
void dispatchPendingMessages();

// The instance's control parameters as the host sees them: everything but
// the host bypass and read-only meters.
juce::Array<juce::AudioProcessorParameter*> controlParameters (juce::AudioPluginInstance& plugin);

// The VST3 wrapper's own parameter for switching factory presets.
bool isWrapperProgramParameter (juce::AudioProcessorParameter* p);

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin);
void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

// What a block of output looks like.
struct BlockCheck
{
    int nonFinite = 0;
    int subnormal = 0;
    double peak = 0.0;
};
BlockCheck checkBuffer (const juce::AudioBuffer<float>& buffer, int numSamples = -1);

// Fills the buffer with uniform noise of the given peak level.
void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float level = 0.5f, int numSamples = -1);

// Processes numSamples in blocks of blockSize on the calling thread, filling
// each block with fill() first and passing the result to check().
void processInBlocks (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int numSamples,
                      const std::function<void (juce::AudioBuffer<float>&)>& fill,
                      const std::function<void (const juce::AudioBuffer<float>&)>& check);

// A noise stream that is a pure function of its position, so a check can
// recompute what went in at any sample (and tell a repeat from a drop).
float streamSample (std::int64_t position, int channel) noexcept;

// Fills the buffer with the stream from position on.
void fillStream (juce::AudioBuffer<float>& buffer, std::int64_t position);

// Runs fn over and over on a thread of its own (an audio or a control
// thread) until stopped or destroyed.
class LoopThread
{
public:
    explicit LoopThread (std::function<void()> body);
    ~LoopThread();

    void stop();
    std::int64_t iterations() const noexcept { return count.load(); }

private:
    std::atomic<bool> running { true };
    std::atomic<std::int64_t> count { 0 };
    std::thread thread;
};

// Processes one block of the stream at position through the plug-in, in place.
void processStream (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, std::int64_t& position);

// The five control parameters' normalised values, as the host sets them.
struct ControlValues
{
    float power, gain, peakRedc, mode, vuLevel;
};

// Two settings the damaged-state tests move between: the one they save, and
// the one the instance holds when a damaged copy of the saved state arrives.
inline constexpr ControlValues savedValues { 0.0f, 0.5f, 0.37f, 1.0f, 1.0f };
inline constexpr ControlValues currentValues { 1.0f, 0.9f, 0.05f, 0.0f, 0.0f };

void setControlValues (juce::AudioPluginInstance& plugin, const ControlValues& v);
bool holdsControlValues (juce::AudioPluginInstance& plugin, const ControlValues& v);

// One silent stereo block of 256 samples: the hosts exchange parameter values
// with the plug-in around blocks (the LV2 host learns restored values only
// from the next one).
void processSilentBlock (juce::AudioPluginInstance& plugin);

// What became of a damaged state.
enum class RestoreOutcome
{
    restored,  // the plug-in's reader took its block
    unchanged, // it refused it, or never saw it
};

} // namespace TKA::test
