#include "hosted/HostedPlugin.h"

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

    if (const char* fromEnvironment = std::getenv (variable); fromEnvironment != nullptr && *fromEnvironment != 0)
        return juce::File (juce::String::fromUTF8 (fromEnvironment));

    return juce::File (format == Format::vst3 ? QUORVEL_VST3_PATH : QUORVEL_LV2_PATH);
}

juce::AudioPluginFormatManager& formatManager()
{
    static juce::AudioPluginFormatManager* manager = []
    {
        auto* m = new juce::AudioPluginFormatManager();
        m->addFormat (new juce::VST3PluginFormat());
        m->addFormat (new juce::LV2PluginFormat());
        return m;
    }();
    return *manager;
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

// The URI the bundle's manifest declares for its plug-in.
juce::String lv2UriOf (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto start = manifest.indexOfChar ('<');
    const auto end = manifest.indexOfChar (start + 1, '>');
    return start >= 0 && end > start ? manifest.substring (start + 1, end) : juce::String();
}
} // namespace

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
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
        pluginFormat->findAllTypesForFile (found, lv2UriOf (bundle));
    }

    if (found.size() != 1)
    {
        ADD_FAILURE() << "scanning " << bundle.getFullPathName() << " found " << found.size() << " plug-ins";
        return {};
    }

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

    if (numChannels != plugin->getTotalNumInputChannels() || numChannels != plugin->getTotalNumOutputChannels())
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        if (! plugin->setBusesLayout (layout))
            return nullptr; // the caller decides whether the format should have allowed it
    }

    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

juce::Array<juce::AudioProcessorParameter*> controlParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    auto* bypass = plugin.getBypassParameter();

    for (auto* p : plugin.getParameters())
        if (p != bypass && p->isAutomatable() && p->getName (64) != "Gain Reduction")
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
    const auto n = numSamples < 0 ? buffer.getNumSamples() : numSamples;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* data = buffer.getReadPointer (c);

        for (int i = 0; i < n; ++i)
        {
            const auto x = data[i];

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

    for (int done = 0; done < numSamples; done += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - done);
        buffer.setSize (numChannels, n, false, false, true);
        fill (buffer);
        plugin.processBlock (buffer, midi);
        check (buffer);
    }
}

} // namespace TKA::test
