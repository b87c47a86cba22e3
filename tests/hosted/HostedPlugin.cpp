/*
 * Finds the built VST3 or LV2 bundle, loads it through JUCE's hosting classes and gives the tests
 * helpers to drive it. instantiate leads the way: describe scans the bundle, the format manager
 * creates the instance, the bus layout is set if needed, and prepare readies it for audio. One
 * format manager and its list of loaded LV2 folders are shared by all tests until
 * releaseFormatManager drops both. Messages are dispatched by hand, so the pumping helpers and
 * prepare belong on the message thread. The stream helpers feed input that can be computed again
 * from its position, which lets a test compare output with exact input samples.
 */
#include "hosted/HostedPlugin.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace juce
{
// The framework's own message-loop step (Linux); the modal-loop helpers that
// wrap it are compiled out of this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace TKA::test
{

const char* formatName (Format format) noexcept
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

juce::File pluginBundle (Format format)
{
    const char* variable = format == Format::vst3 ? "QUORVEL_VST3_PATH" : "QUORVEL_LV2_PATH";

    // A path in the environment wins over the one built in; a variable that is set but empty
    // counts as unset.
    if (const char* fromEnvironment = std::getenv (variable); fromEnvironment != nullptr && *fromEnvironment != 0)
        return juce::File (juce::String::fromUTF8 (fromEnvironment));

    return juce::File (format == Format::vst3 ? QUORVEL_VST3_PATH : QUORVEL_LV2_PATH);
}

namespace
{
// Left to static destruction, this would go only after main returns; releaseFormatManager lets the
// test environment drop it earlier.
std::unique_ptr<juce::AudioPluginFormatManager> theFormatManager;

// Folders the current LV2 world has loaded.
juce::StringArray loadedLv2Folders;
} // namespace

// Built on first use, without a lock, so calls must not race. addFormat takes ownership of both
// formats.
juce::AudioPluginFormatManager& formatManager()
{
    if (theFormatManager == nullptr)
    {
        theFormatManager = std::make_unique<juce::AudioPluginFormatManager>();
        theFormatManager->addFormat (new juce::VST3PluginFormat());
        theFormatManager->addFormat (new juce::LV2PluginFormat());
    }

    return *theFormatManager;
}

void releaseFormatManager()
{
    theFormatManager.reset();
    // The LV2 world goes with the manager, so the list must go too. A stale entry would make
    // loadLv2Folder skip the scan, and a new manager would not find the plug-in.
    loadedLv2Folders.clear();
}

namespace
{
juce::AudioPluginFormat* findFormat (Format format)
{
    const juce::String name = format == Format::vst3 ? "VST3" : "LV2";

    for (auto* f : formatManager().getFormats())
        if (f->getName() == name)
            return f;

    return nullptr;
}

// The URI the bundle's manifest declares for its plug-in: the subject in
// front of "a lv2:Plugin" (the prefixes before it hold URIs too).
juce::String lv2UriOf (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto type = manifest.indexOf ("a lv2:Plugin");

    if (type < 0)
        return {};

    // Searches backwards from the type to the nearest closing bracket, then to its opening one.
    // For a manifest that begins with the bracketed URI x, the brackets are at 0 and 2 and the
    // type at 4, so substring (1, 2) gives x. A missing bracket gives -1 and ends in an empty
    // string.
    const auto end = manifest.substring (0, type).lastIndexOfChar ('>');
    const auto start = manifest.substring (0, end).lastIndexOfChar ('<');
    return start >= 0 && end > start ? manifest.substring (start + 1, end) : juce::String();
}

// The LV2 world keeps what it has loaded; loading the same folder again only
// makes it warn about reloading the plug-in.
void loadLv2Folder (juce::AudioPluginFormat& lv2, const juce::File& folder)
{
    if (! loadedLv2Folders.contains (folder.getFullPathName()))
    {
        lv2.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false);
        loadedLv2Folders.add (folder.getFullPathName());
    }
}
} // namespace

// Every failure is recorded in the running test and returns an empty description, which
// instantiate recognises by its empty fileOrIdentifier.
juce::PluginDescription describe (Format format)
{
    auto* pluginFormat = findFormat (format);
    const auto bundle = pluginBundle (format);

    if (pluginFormat == nullptr || ! bundle.exists())
    {
        ADD_FAILURE() << formatName (format) << " bundle not found: " << bundle.getFullPathName();
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;

    if (format == Format::vst3)
    {
        pluginFormat->findAllTypesForFile (found, bundle.getFullPathName());
    }
    else
    {
        // The LV2 world is built from search paths; look only in the build's folder.
        loadLv2Folder (*pluginFormat, bundle.getParentDirectory());
        // An LV2 plug-in is looked up by URI, not by path, and only among those already loaded, so
        // the folder scan has to come first.
        pluginFormat->findAllTypesForFile (found, lv2UriOf (bundle));
    }

    if (found.size() != 1)
    {
        ADD_FAILURE() << "scanning " << bundle.getFullPathName() << " found " << found.size() << " plug-ins";
        return {};
    }

    // Returned as a copy, because found deletes its descriptions on leaving.
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (Format format, double sampleRate, int blockSize, int numChannels)
{
    const auto description = describe (format);

    if (description.fileOrIdentifier.isEmpty())
        return nullptr;

    juce::String error;
    auto plugin = formatManager().createPluginInstance (description, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << "cannot create the " << formatName (format) << " instance: " << error;
        return nullptr;
    }

    // A mismatch on either side asks for a new layout with one input and one output bus of
    // numChannels. This happens before prepare, since JUCE expects bus changes while the processor
    // is not prepared to play. A refused layout is the one null return that records no failure.
    if (numChannels != plugin->getTotalNumInputChannels() || numChannels != plugin->getTotalNumOutputChannels())
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        if (! plugin->setBusesLayout (layout))
            return nullptr; // the caller decides whether the format should have allowed it
    }

    prepare (*plugin, sampleRate, blockSize);
    return plugin;
}

// For a VST3 the wait ends at the first non-zero latency or after 200 x 5 ms, about one second.
// Running out of time is not reported, so a plug-in without latency just costs that second.
void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    // Details after the call: the framework's VST3 host skips a re-prepare
    // of an active instance whose recorded rate and size already match.
    plugin.prepareToPlay (sampleRate, blockSize);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);

    // A VST3 reports a new latency through the host's message loop; an LV2
    // through its latency port, after the first processed block.
    if (plugin.getPluginDescription().pluginFormatName == "VST3")
        for (int i = 0; i < 200 && plugin.getLatencySamples() == 0; ++i)
            pumpMessages (5);
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // Sleeps only when the queue is empty, so waiting messages are handled back to back. The time
    // is checked between messages, and a slow handler can run past the end.
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

bool isWrapperProgramParameter (juce::AudioProcessorParameter* p)
{
    // The VST3 wrapper lists the factory presets as a program parameter of
    // its own, with the fixed ID 'prst'.
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
    // JUCE's VST3 host gives a parameter's ID as decimal text, so the number is turned into
    // "1886548852" before comparing. A parameter that is not a hosted one fails the cast and
    // counts as no match.
    return hosted != nullptr && hosted->getParameterID() == juce::String (0x70727374);
}

void dispatchPendingMessages()
{
    // Returns as soon as the queue is empty. The cap of 1000 keeps handlers that post further
    // messages from holding the loop forever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Keeps the plug-in's own order and leaves out what a user does not set as a control: bypass, the
// gain reduction readout, the program list and whatever is not automatable. The pointers belong to
// the plug-in and are valid only while it lives.
juce::Array<juce::AudioProcessorParameter*> controlParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    auto* bypass = plugin.getBypassParameter();

    for (auto* p : plugin.getParameters())
        if (p != bypass && p->isAutomatable() && p->getName (64) != "Gain Reduction" && ! isWrapperProgramParameter (p))
            result.add (p);

    return result;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (128) == name)
            return p;

    return nullptr;
}

namespace
{
std::array<std::pair<const char*, float>, 5> byName (const ControlValues& v)
{
    return { { { "Power", v.power }, { "Gain", v.gain }, { "PeakRedc", v.peakRedc }, { "Mode", v.mode }, { "VULevel", v.vuLevel } } };
}
} // namespace

// A name the plug-in lacks is skipped silently here, whereas holdsControlValues answers false for
// it, so a check after setting reveals the gap.
void setControlValues (juce::AudioPluginInstance& plugin, const ControlValues& v)
{
    for (const auto& [name, value] : byName (v))
        if (auto* p = findParameter (plugin, name))
            p->setValueNotifyingHost (value);
}

bool holdsControlValues (juce::AudioPluginInstance& plugin, const ControlValues& v)
{
    for (const auto& [name, value] : byName (v))
    {
        const auto* p = findParameter (plugin, name);
        if (p == nullptr || std::abs (p->getValue() - value) > 1.0e-6f)
            return false;
    }

    return true;
}

// The plug-in must already be prepared for stereo blocks of at least 256 samples. The output is
// dropped; what counts is that a block has run, which an LV2 needs before it reports its latency.
void processSilentBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

void restoreState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

BlockCheck checkBuffer (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    BlockCheck result;
    // A negative numSamples means the whole buffer.
    const auto n = numSamples < 0 ? buffer.getNumSamples() : numSamples;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);

        for (int i = 0; i < n; ++i)
        {
            const auto x = data[i];

            // Each sample lands in one group. Testing for finite first keeps NaN and infinity out
            // of the peak; 1e-40, below the smallest normal float of about 1.18e-38, counts as
            // subnormal, while zero is exempt.
            if (! std::isfinite (x))
                ++result.nonFinite;
            else if (x != 0.0f && std::abs (x) < std::numeric_limits<float>::min())
                ++result.subnormal;
            else
                result.peak = std::max (result.peak, (double) std::abs (x));
        }
    }

    return result;
}

// Draws from the caller's generator channel by channel, so successive calls continue one sequence
// and a fixed seed repeats it.
void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float level, int numSamples)
{
    std::uniform_real_distribution<float> noise (-level, level);
    const auto n = numSamples < 0 ? buffer.getNumSamples() : numSamples;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, noise (random));
}

void processInBlocks (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int numSamples,
                      const std::function<void (juce::AudioBuffer<float>&)>& fill,
                      const std::function<void (const juce::AudioBuffer<float>&)>& check)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    // The last block may be short: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
    // blockSize must be above zero or the loop never advances.
    for (int done = 0; done < numSamples; done += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - done);
        // Shrinking reuses the memory already held, and both callbacks see a buffer of exactly n
        // samples.
        buffer.setSize (numChannels, n, false, false, true);
        fill (buffer);
        plugin.processBlock (buffer, midi);
        check (buffer);
    }
}

float streamSample (std::int64_t position, int channel) noexcept
{
    // A cheap integer hash: uniform noise in -0.5 .. 0.5, one value per
    // position and channel, never repeating within a test.
    auto x = (std::uint64_t) position * 2654435761u + (std::uint64_t) channel * 40503u + 12345u;
    // The shifts fold high bits into low ones and the multiplication spreads them upwards again,
    // so neighbouring positions give unrelated values.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    // The top 24 bits divided by 2^24 give 0 up to just below 1, steps a float holds exactly. A
    // top part of 2^23 gives 0.5 - 0.5 = 0.
    return (float) ((double) (x >> 40) / (double) (1ull << 24)) - 0.5f;
}

void fillStream (juce::AudioBuffer<float>& buffer, std::int64_t position)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, streamSample (position + i, c));
}

void processStream (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, std::int64_t& position)
{
    juce::MidiBuffer midi;
    fillStream (buffer, position);
    plugin.processBlock (buffer, midi);
    // Moves on by the block just processed, so blocks of changing size still form one unbroken
    // stream. A caller needing the block's start must copy position first.
    position += buffer.getNumSamples();
}

// The thread starts inside the initialiser, so running and count must be declared ahead of it.
// Whatever body refers to must outlive the thread.
LoopThread::LoopThread (std::function<void()> body)
    : thread ([this, body = std::move (body)] {
          while (running.load())
          {
              body();
              ++count;
          }
      })
{
}

LoopThread::~LoopThread() { stop(); }

// Waits for the current body to finish, since the flag is read only between runs. A second call,
// as from the destructor, finds nothing to join. Calling it from body would make the thread join
// itself.
void LoopThread::stop()
{
    running.store (false);

    if (thread.joinable())
        thread.join();
}

} // namespace TKA::test
