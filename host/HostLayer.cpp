/*
 * Plays the host's part for the plug-in: it describes it, runs one processor through Instance, and
 * renders audio block by block with measurements. Data goes from readWav through renderBuffer,
 * which overwrites the buffer with the processor's output, to writeWav. renderBuffer sets up its
 * Instance in a fixed order: channels, stored state, single parameters, prepare, then process for
 * each block. Every processed block leaves a meter reading, from which the trace, the sections and
 * the summary are made. Failures travel back as a false result or as text in RenderResult::error.
 */
#include "host/HostLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TKA::host
{

namespace
{
// The wrapper's own bypass parameter, added because the processor has none.
constexpr const char* masterBypassId = "MasterBypass";
constexpr const char* masterBypassName = "Master Bypass";

juce::String hex (std::uint32_t value)
{
    return "0x" + juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 8);
}

// Looks at the characters alone to choose how setParameter reads a value. "-0.5" and "1e3" count
// as numbers; "12 dB", "inf" and a lone "e" go on to be matched as text.
bool looksNumeric (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE")
        && trimmed.containsAnyOf ("0123456789");
}
} // namespace

// Shifts by 24, 16, 8 and 0 bits, so the most significant byte becomes the first character.
juce::String unpackFourCharCode (std::uint32_t code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text << (juce::juce_wchar) ((code >> shift) & 0xff);
    return text;
}

// A function-local static: later calls return the same vector, so describe() can hold a reference
// to it while it loops.
const std::vector<StemFormat>& stemFormats()
{
    static const std::vector<StemFormat> formats {
        { "mono", juce::AudioChannelSet::mono() },
        { "stereo", juce::AudioChannelSet::stereo() },
        { "LCR", juce::AudioChannelSet::createLCR() },
        { "LCRS", juce::AudioChannelSet::createLCRS() },
        { "quad", juce::AudioChannelSet::quadraphonic() },
        { "5.0", juce::AudioChannelSet::create5point0() },
        { "5.1", juce::AudioChannelSet::create5point1() },
        { "6.0", juce::AudioChannelSet::create6point0() },
        { "6.1", juce::AudioChannelSet::create6point1() },
        { "7.0", juce::AudioChannelSet::create7point0() },
        { "7.1", juce::AudioChannelSet::create7point1() },
    };
    return formats;
}

std::unique_ptr<juce::AudioProcessor> createInstance (juce::AudioProcessor::WrapperType type)
{
    // As the framework's wrappers do: the type is read by the processor's
    // constructor. The process-wide value is put back afterwards, because
    // tests create instances of several kinds in one process.
    const auto previous = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    // Cleared at once, so a processor created later by other means does not pick up this type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    return processor;
}

bool isMeterCategory (juce::AudioProcessorParameter::Category category) noexcept
{
    // The mask and shift leave the group number alone, and group 2 holds the meters. The Instance
    // constructor, setParameter and describe() all rely on this one test to separate meters from
    // controls.
    return ((unsigned (category) & 0xffff0000u) >> 16) == 2;
}

juce::String meterTypeName (juce::AudioProcessorParameter::Category category)
{
    switch (category)
    {
        case juce::AudioProcessorParameter::inputMeter: return "input";
        case juce::AudioProcessorParameter::outputMeter: return "output";
        case juce::AudioProcessorParameter::compressorLimiterGainReductionMeter: return "compressor/limiter gain reduction";
        case juce::AudioProcessorParameter::expanderGateGainReductionMeter: return "expander/gate gain reduction";
        case juce::AudioProcessorParameter::analysisMeter: return "analysis";
        case juce::AudioProcessorParameter::genericParameter:
        case juce::AudioProcessorParameter::inputGain:
        case juce::AudioProcessorParameter::outputGain:
        case juce::AudioProcessorParameter::otherMeter:
        default: return "other";
    }
}

// Finds out whether the processor takes this pair of main sets with its other buses switched off.
// It asks about layouts without applying one, so the processor keeps its current layout.
bool layoutFromMainSets (const juce::AudioProcessor& processor, const juce::AudioChannelSet& mainInput,
                         const juce::AudioChannelSet& mainOutput, juce::AudioProcessor::BusesLayout& fullLayout)
{
    // Start from every bus at its default layout, then ask each main bus for
    // its set: the framework may move the other buses to make it fit.
    juce::AudioProcessor::BusesLayout current;
    for (const bool isInput : { true, false })
        for (int i = 0; i < processor.getBusCount (isInput); ++i)
            (isInput ? current.inputBuses : current.outputBuses).add (processor.getBus (isInput, i)->getDefaultLayout());

    const int numInputBuses = processor.getBusCount (true);
    const int numOutputBuses = processor.getBusCount (false);

    // current goes in as the starting point and comes back holding the layout the framework
    // settled on, so the output request below builds on this result.
    if (auto* bus = processor.getBus (true, 0))
        if (! bus->isLayoutSupported (mainInput, &current))
            return false;

    if (auto* bus = processor.getBus (false, 0))
        if (! bus->isLayoutSupported (mainOutput, &current))
            return false;

    // Fitting the output may have moved the input again.
    if (numInputBuses > 0 && current.inputBuses.getReference (0) != mainInput)
        return false;

    // Loops from index 1, so the main buses keep the sets just agreed and the others are disabled.
    // With one bus a side, nothing changes.
    auto onlyMains = current;
    for (int i = 1; i < numInputBuses; ++i)
        onlyMains.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();
    for (int i = 1; i < numOutputBuses; ++i)
        onlyMains.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    if (! processor.checkBusesLayoutSupported (onlyMains))
        return false;

    fullLayout = onlyMains;
    return true;
}

//==============================================================================
Description describe()
{
    Description d;
    // Created as the AAX type because the rest of this function reports what a host of that kind
    // sees. The processor is deleted on return; the Description holds no pointer to it.
    auto plugin = createInstance (juce::AudioProcessor::wrapperType_AAX);

    d.names = plugin->getAlternateDisplayNames();
    d.names.insert (0, JucePlugin_Name);
    d.names.removeDuplicates (false);

    d.packageNames.add (JucePlugin_Desc);
    d.packageNames.add (JucePlugin_Name);
    d.manufacturer = JucePlugin_Manufacturer;
    d.effectIdentifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    d.versionString = JucePlugin_VersionString;
    d.versionCode = (std::uint32_t) JucePlugin_VersionCode;
    d.category = (std::uint32_t) JucePlugin_AAXCategory;
    d.manufacturerCode = (std::uint32_t) JucePlugin_AAXManufacturerCode;
    d.productCode = (std::uint32_t) JucePlugin_AAXProductId;

    d.numInputBuses = plugin->getBusCount (true);
    d.numOutputBuses = plugin->getBusCount (false);
    d.hasEditor = plugin->hasEditor();
    d.acceptsMidi = plugin->acceptsMidi();
    d.producesMidi = plugin->producesMidi();
    d.isMidiEffect = plugin->isMidiEffect();

    // As the wrapper does: every pair of stem formats, the input side
    // standing in for "none" when the processor has no input bus.
    const auto& formats = stemFormats();
    const int numIns = d.numInputBuses > 0 ? (int) formats.size() : 0;
    const int numOuts = d.numOutputBuses > 0 ? (int) formats.size() : 0;

    // The outer loop runs over inputs, so accepted pairs are grouped by input format. A refused
    // pair is skipped without a trace in the result.
    for (int in = 0; in < std::max (numIns, 1); ++in)
    {
        const auto inSet = numIns > 0 ? formats[(size_t) in].channels : juce::AudioChannelSet::disabled();

        for (int out = 0; out < std::max (numOuts, 1); ++out)
        {
            const auto outSet = numOuts > 0 ? formats[(size_t) out].channels : juce::AudioChannelSet::disabled();

            juce::AudioProcessor::BusesLayout layout;
            if (! layoutFromMainSets (*plugin, inSet, outSet, layout))
                continue;

            d.components.push_back ({ numIns > 0 ? formats[(size_t) in].name : "none",
                                      numOuts > 0 ? formats[(size_t) out].name : "none",
                                      inSet.size(), outSet.size() });
        }
    }

    const auto& parameters = plugin->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];

        if (isMeterCategory (parameter->getCategory()))
        {
            d.meters.push_back ({ parameter->getName (1024), parameter->getCategory() });
            continue;
        }

        HostParameter hp;
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            hp.id = withId->paramID;
        else
            hp.id = juce::String (i);
        hp.name = parameter->getName (31);
        hp.defaultValue = parameter->getDefaultValue();
        // The cap holds down the huge step count that continuous parameters commonly report;
        // smaller counts pass unchanged.
        hp.numSteps = std::min (parameter->getNumSteps(), 2048);
        hp.automatable = parameter->isAutomatable();
        hp.discrete = parameter->isDiscrete();
        d.parameters.push_back (hp);
    }

    if (plugin->getBypassParameter() == nullptr)
        d.parameters.push_back ({ masterBypassId, masterBypassName, 0.0f, 2, true, true });

    return d;
}

// Reads the Description alone, line by line in a fixed order, so equal descriptions give equal
// text.
juce::String formatDescription (const Description& d)
{
    juce::String text;
    text << "Effect: " << d.names.joinIntoString (", ") << "\n";
    text << "Identifier: " << d.effectIdentifier << "\n";
    text << "Manufacturer: " << d.manufacturer << "\n";
    text << "Package names: " << d.packageNames.joinIntoString (", ") << "\n";
    text << "Version: " << d.versionString << " (" << hex (d.versionCode) << ")\n";
    text << "Category: " << (int) d.category << (d.category == AAX_ePlugInCategory_Dynamics ? " (dynamics)" : "") << "\n";
    text << "Manufacturer code: " << unpackFourCharCode (d.manufacturerCode) << " " << hex (d.manufacturerCode) << "\n";
    text << "Product code: " << unpackFourCharCode (d.productCode) << " " << hex (d.productCode) << "\n";
    text << "Buses: " << d.numInputBuses << " in, " << d.numOutputBuses << " out\n";
    text << "Editor: " << (d.hasEditor ? "yes" : "no") << "\n";
    text << "MIDI: " << (d.acceptsMidi ? "input" : "no input") << ", " << (d.producesMidi ? "output" : "no output")
         << (d.isMidiEffect ? ", MIDI effect" : "") << "\n";

    text << "Components: " << (int) d.components.size() << "\n";
    for (const auto& c : d.components)
        text << "  " << c.input << " -> " << c.output << "\n";

    text << "Host parameters: " << (int) d.parameters.size() << "\n";
    for (const auto& p : d.parameters)
        text << "  " << p.id << " \"" << p.name << "\" default " << juce::String (p.defaultValue, 6)
             << ", " << p.numSteps << " steps" << (p.discrete ? ", discrete" : ", continuous")
             << (p.automatable ? "" : ", not automatable") << "\n";

    text << "Meters: " << (int) d.meters.size() << "\n";
    for (const auto& m : d.meters)
        text << "  \"" << m.name << "\" " << meterTypeName (m.category) << "\n";

    return text;
}

//==============================================================================
Instance::Instance()
    : processor (createInstance (juce::AudioProcessor::wrapperType_AAX))
{
    // process() hands over float buffers, so the processor is set to single precision before it is
    // prepared.
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

    // The host's meters, in registration order.
    for (auto* parameter : processor->getParameters())
        if (isMeterCategory (parameter->getCategory()) && numMeters < maxMeters)
            meters[numMeters++] = parameter;

    // The wrapper's buffer holds no MIDI for an effect without MIDI nodes,
    // but keep room so processing never allocates.
    midi.ensureSize (256);
}

// Gives both sides the same set: 1 is mono, 2 stereo, 6 six discrete channels, and 0 or less a
// disabled bus. The layout has one bus a side, so a processor with a different number of buses
// refuses it.
bool Instance::setChannels (int numChannels)
{
    const auto set = numChannels == 1   ? juce::AudioChannelSet::mono()
                   : numChannels == 2   ? juce::AudioChannelSet::stereo()
                   : numChannels > 0    ? juce::AudioChannelSet::discreteChannels (numChannels)
                                        : juce::AudioChannelSet::disabled();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    // Asked before anything is released, so a layout refused here leaves a prepared instance ready
    // to go on processing.
    if (! processor->checkBusesLayoutSupported (layout))
        return false;

    // A positive preparedBlockSize stands for "prepare() has run". Resources are released before
    // the layout changes, since what the processor allocated may depend on the channel count.
    const bool wasPrepared = preparedBlockSize > 0;
    if (wasPrepared)
        processor->releaseResources();

    if (! processor->setBusesLayout (layout))
        return false;

    // Prepares again with the rate and the largest block size so far, so the caller need not
    // repeat prepare() after a change of channels.
    if (wasPrepared)
        prepare (sampleRate, preparedBlockSize);

    return true;
}

int Instance::getNumChannels() const
{
    // Input and output share one buffer, so it needs the channels of the wider side: mono in and
    // stereo out needs two.
    return std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
}

// Sets the control whose ID matches exactly. A number is read in the parameter's own unit if it
// has a range, otherwise as a normalised value from 0 to 1; other text must be one of the
// parameter's own texts. Returns false, with nothing changed, for an unknown ID, a meter or a
// value that does not fit.
bool Instance::setParameter (const juce::String& parameterId, const juce::String& value)
{
    for (auto* parameter : processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr || withId->paramID != parameterId || isMeterCategory (parameter->getCategory()))
            continue;

        float normalised = 0.0f;

        if (looksNumeric (value))
        {
            const auto raw = value.getFloatValue();
            // Text such as "1e99" passes the character test but is too large for a float, so a
            // result that is not finite is refused before the range test.
            if (! std::isfinite (raw))
                return false;

            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            {
                const auto& range = ranged->getNormalisableRange();
                // Both ends of the range are allowed. For a linear range of 0 to 100, "100" is
                // accepted, "120" is refused rather than clamped, and "50" becomes 0.5.
                if (raw < range.start || raw > range.end)
                    return false;
                normalised = ranged->convertTo0to1 (raw);
            }
            else
            {
                if (raw < 0.0f || raw > 1.0f)
                    return false;
                normalised = raw;
            }
        }
        else
        {
            // A parameter may answer unknown text with some fallback value. Turning the result
            // back into text and comparing it, ignoring case, shows whether the text was really
            // understood.
            normalised = parameter->getValueForText (value);
            if (! parameter->getText (normalised, 1024).equalsIgnoreCase (value.trim()))
                return false;
        }

        // The gesture calls bracket the change, so listeners see one complete edit, as they would
        // from a user's hand on a control.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
        return true;
    }

    return false;
}

// Must run before process(), which relies on the rate and block sizes stored here. Recording
// blockSize as the last size seen keeps a first block of that length from being announced twice.
void Instance::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    preparedBlockSize = blockSize;
    lastBlockSize = blockSize;
    // Rate and size are stored in the processor first, so code in prepareToPlay that asks for them
    // gets the new values.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
}

// Processes the buffer in place and then stores the meter readings. A refused buffer returns
// early, leaving both the audio and the previous readings unchanged.
void Instance::process (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    // The wrapper hands over as many channels as the wider side has; refuse
    // anything less rather than let the plug-in read past the table.
    if (buffer.getNumChannels() < getNumChannels() || buffer.getNumSamples() <= 0)
        return;

    // The wrapper tells the processor about every new block size, and
    // re-prepares it, on the audio thread, before a block longer than any
    // it prepared for.
    if (buffer.getNumSamples() != lastBlockSize)
    {
        lastBlockSize = buffer.getNumSamples();
        processor->setRateAndBufferSizeDetails (sampleRate, lastBlockSize);

        // Prepared for 1024, a block of 512 is just announced, while one of 2048 also prepares
        // again. The limit then stays at 2048, so going back to 512 and up to 2048 once more needs
        // no further preparation.
        if (lastBlockSize > preparedBlockSize)
        {
            preparedBlockSize = lastBlockSize;
            processor->prepareToPlay (sampleRate, preparedBlockSize);
        }
    }

    {
        // The inner braces end the denormal setting right after the processing call, so the
        // thread's earlier floating-point mode is back before the meters are read.
        const juce::ScopedNoDenormals noDenormals;
        if (bypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    // Copies the values now, so getMeterValue reports the state at the end of this block even if
    // the parameters move later.
    for (int j = 0; j < numMeters; ++j)
        meterValues[j] = meters[j]->getValue();
}

float Instance::getMeterValue (int meterIndex) const
{
    // An index outside the registered meters reads as 0, so a plug-in without meters gives a trace
    // of zeros.
    return juce::isPositiveAndBelow (meterIndex, numMeters) ? meterValues[meterIndex] : 0.0f;
}

bool Instance::saveState (const juce::File& file) const
{
    juce::MemoryBlock chunk;
    // The processor writes its state into memory first; the file is touched once the full chunk
    // exists.
    processor->getStateInformation (chunk);
    return file.replaceWithData (chunk.getData(), chunk.getSize());
}

bool Instance::restoreState (const juce::File& file)
{
    juce::MemoryBlock chunk;
    if (! file.existsAsFile() || ! file.loadFileAsData (chunk))
        return false;

    // The framework's call returns nothing, so true means that the file was read and handed over,
    // not that the processor accepted its contents.
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    return true;
}

//==============================================================================
MeterSummary summarise (const std::vector<float>& trace)
{
    // An empty trace returns here with a count of 0, before front() or the division by the size
    // can be reached.
    MeterSummary s;
    s.count = (int) trace.size();
    if (trace.empty())
        return s;

    s.first = trace.front();
    s.last = trace.back();
    s.minimum = s.maximum = trace.front();
    s.maximumBlock = 0;
    // Summed in double, so a long trace of small float readings keeps its precision in the mean.
    double sum = 0.0;

    for (size_t i = 0; i < trace.size(); ++i)
    {
        const auto v = trace[i];
        sum += v;
        s.minimum = std::min (s.minimum, v);
        // The strict comparison keeps the first block that reaches the peak: 0.1, 0.4, 0.4 gives
        // block 1. If no later value is larger, block 0 stands.
        if (v > s.maximum)
        {
            s.maximum = v;
            s.maximumBlock = (int) i;
        }
    }

    s.mean = sum / (double) trace.size();
    return s;
}

namespace
{
// The largest absolute sample over the channels, so a trough of -0.8 counts as 0.8. A buffer
// without channels gives 0.
float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return peak;
}

// Writes one row per processed block. bypassed must have at least as many entries as the trace,
// since both are read with the same index.
bool writeTrace (const juce::File& file, const RenderResult& r, const std::vector<bool>& bypassed)
{
    juce::String csv ("block,time_s,bypassed,gain_reduction\n");
    for (size_t i = 0; i < r.meterTrace.size(); ++i)
    {
        // The time is that of the block's end, held to the length of the audio. With 1000 samples
        // at 48000 Hz in blocks of 512, the rows read 0.010667 and 0.020833, not 0.021333 for the
        // second. The 64-bit product leaves room for long renders.
        const double endTime = (double) std::min ((juce::int64) (i + 1) * r.blockSize, r.numSamples) / r.sampleRate;
        csv << (int) i << "," << juce::String (endTime, 6) << "," << (bypassed[i] ? 1 : 0) << ","
            << juce::String (r.meterTrace[i], 7) << "\n";
    }
    return file.replaceWithText (csv);
}
} // namespace

// Replaces the contents of audio with the processor's output. ok is set at the very end, so a
// failed state or trace file gives an error although the audio has already been processed.
RenderResult renderBuffer (juce::AudioBuffer<float>& audio, double sampleRate, const RenderOptions& options)
{
    RenderResult r;
    // A rate in the options replaces the given one without resampling: 44100 samples taken at
    // 48000 Hz last about 0.919 s instead of 1 s.
    r.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : sampleRate;
    r.numChannels = audio.getNumChannels();
    r.blockSize = options.blockSize;
    r.numSamples = audio.getNumSamples();

    // Written as "not greater than zero" so that NaN fails too; infinity is caught by the second
    // test. In these returns the comma operator stores the message first and then yields r.
    if (! (r.sampleRate > 0.0) || ! std::isfinite (r.sampleRate))
        return r.error = "the sample rate must be positive", r;
    if (r.blockSize <= 0)
        return r.error = "the block size must be positive", r;

    Instance instance;
    if (! instance.setChannels (r.numChannels))
        return r.error = "the plug-in accepts mono or stereo, not " + juce::String (r.numChannels) + " channels", r;

    // An empty File means that no state was asked for. The state goes in before the single
    // parameters, so values named in the options win over those in the file.
    if (options.stateIn != juce::File() && ! instance.restoreState (options.stateIn))
        return r.error = "cannot read the state file " + options.stateIn.getFullPathName(), r;

    // The first pair that is refused ends the render, before prepare() and before a sample is
    // changed.
    for (const auto& id : options.parameters.getAllKeys())
        if (! instance.setParameter (id, options.parameters[id]))
            return r.error = "no parameter " + id + " taking the value " + options.parameters[id], r;

    // The host prepares with its default block size; a longer block gets a
    // re-preparation when it arrives.
    instance.prepare (r.sampleRate, defaultBlockSize);

    // Measured now because the loop below overwrites the input.
    r.inputPeak = peakOf (audio);

    // Rounds up, so a remainder gets a block of its own: 1000 samples in blocks of 512 give 1511 /
    // 512 = 2. With no samples the result is 0, and the loop, the trace and the sections stay
    // empty.
    const auto numBlocks = (int) ((r.numSamples + r.blockSize - 1) / r.blockSize);
    r.meterTrace.reserve ((size_t) numBlocks);
    std::vector<bool> bypassed ((size_t) numBlocks);

    // Sections of whole blocks, about a quarter second long.
    const int blocksPerSection = std::max (1, (int) std::lround (0.25 * r.sampleRate / r.blockSize));
    double inSquares = 0.0, outSquares = 0.0, meterSum = 0.0;
    juce::int64 sectionSamples = 0;
    int sectionBlocks = 0, sectionStart = 0;

    // Adds the squares over the channels as well as the samples; the section code below has to
    // divide by both counts.
    auto sumOfSquares = [] (const juce::AudioBuffer<float>& b) {
        double sum = 0.0;
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (c, i) * b.getSample (c, i);
        return sum;
    };

    for (int b = 0; b < numBlocks; ++b)
    {
        const int start = b * r.blockSize;
        // The last block may be shorter: of 1000 samples, the one starting at 512 has 488 left.
        // Passing the real length keeps it inside the audio.
        const int length = (int) std::min ((juce::int64) r.blockSize, r.numSamples - start);
        // This buffer refers to the memory of audio and copies nothing, so what the processor
        // writes lands directly in the result.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), r.numChannels, start, length);

        // Has to come before process(), which replaces these samples; the output sum is taken from
        // the same block afterwards.
        inSquares += sumOfSquares (block);

        // The range includes its start and excludes its end: from 2 to 4 bypasses blocks 2 and 3,
        // and equal ends bypass none. The general bypass option overrides the range.
        const bool bypass = options.bypass || (b >= options.bypassFromBlock && b < options.bypassToBlock);
        instance.process (block, bypass);

        outSquares += sumOfSquares (block);
        bypassed[(size_t) b] = bypass;
        r.numBypassedBlocks += bypass ? 1 : 0;
        // Index 0 is the first meter in the processor's parameter order. A bypassed block adds a
        // reading as well, so trace entries and block numbers stay in step.
        r.meterTrace.push_back (instance.getMeterValue (0));

        meterSum += r.meterTrace.back();
        sectionSamples += length;
        ++sectionBlocks;

        // At 48000 Hz with blocks of 512, 23.44 rounds to 23 blocks, or about 0.245 s. The last
        // block closes its section even if that is not full, so no samples are left out.
        if (sectionBlocks == blocksPerSection || b == numBlocks - 1)
        {
            // The divisor for the RMS: 11776 samples in stereo are 23552 values. The meter mean is
            // divided by the number of blocks instead, so a short last block weighs as much as a
            // full one.
            const auto values = (double) sectionSamples * r.numChannels;
            r.sections.push_back ({ sectionStart / r.sampleRate, (start + length) / r.sampleRate,
                                    (float) std::sqrt (inSquares / values), (float) std::sqrt (outSquares / values),
                                    (float) (meterSum / sectionBlocks) });
            // The sums restart for each section, and the next one starts where this one ended, so
            // sections neither overlap nor leave gaps.
            inSquares = outSquares = meterSum = 0.0;
            sectionSamples = 0;
            sectionBlocks = 0;
            sectionStart = start + length;
        }
    }

    r.numBlocks = numBlocks;
    // The latency is reported and not compensated: the output stays where the processor put it in
    // the buffer.
    r.latency = instance.getProcessor().getLatencySamples();
    r.outputPeak = peakOf (audio);
    r.meter = summarise (r.meterTrace);

    // Saved after the last block, so the file also holds whatever processing changed in the state.
    // If this fails, the meter trace is not written.
    if (options.stateOut != juce::File() && ! instance.saveState (options.stateOut))
        return r.error = "cannot write the state file " + options.stateOut.getFullPathName(), r;

    if (options.meterTrace != juce::File() && ! writeTrace (options.meterTrace, r, bypassed))
        return r.error = "cannot write the meter trace " + options.meterTrace.getFullPathName(), r;

    r.ok = true;
    return r;
}

// Reads, renders and writes one file. The output file is not touched unless the render succeeded,
// so a wrong option leaves an earlier output in place.
RenderResult renderFile (const juce::File& input, const juce::File& output, const RenderOptions& options)
{
    juce::AudioBuffer<float> audio;
    double fileRate = 0.0;

    if (! readWav (input, audio, fileRate))
    {
        RenderResult r;
        r.error = "cannot read the WAV file " + input.getFullPathName();
        return r;
    }

    auto r = renderBuffer (audio, fileRate, options);
    // Uses the rate of the render, not that of the input file, so a rate from the options ends up
    // in the new header. If writing fails, the measurements stay in the result beside the error.
    if (r.ok && ! writeWav (output, audio, r.sampleRate))
    {
        r.ok = false;
        r.error = "cannot write the WAV file " + output.getFullPathName();
    }
    return r;
}

juce::String formatSummary (const RenderResult& r)
{
    if (! r.ok)
        return "Render failed: " + r.error + "\n";

    // The floor of -150 dB gives silence a finite figure: 0 prints as -150.0 dBFS and 0.5 as -6.0
    // dBFS.
    auto dB = [] (float v) { return juce::String (juce::Decibels::gainToDecibels (v, -150.0f), 1) + " dBFS"; };

    juce::String text;
    text << "Rendered " << r.numSamples << " samples, " << r.numChannels << " channel(s) at "
         << juce::String (r.sampleRate, 0) << " Hz in " << r.numBlocks << " blocks of " << r.blockSize
         << " (" << r.numBypassedBlocks << " bypassed)\n";
    text << "Latency: " << r.latency << " samples\n";
    text << "Peak: input " << dB (r.inputPeak) << ", output " << dB (r.outputPeak) << "\n";
    text << "Gain reduction meter (read after each block): " << r.meter.count << " readings, first "
         << juce::String (r.meter.first, 4) << ", min " << juce::String (r.meter.minimum, 4) << ", max "
         << juce::String (r.meter.maximum, 4) << " at block " << r.meter.maximumBlock << ", mean "
         << juce::String (r.meter.mean, 4) << ", last " << juce::String (r.meter.last, 4) << "\n";

    text << "Levels (RMS over all channels; gain reduction: mean meter reading):\n";
    for (const auto& s : r.sections)
        text << "  " << juce::String (s.startSeconds, 2).paddedLeft (' ', 6) << " - "
             << juce::String (s.endSeconds, 2).paddedLeft (' ', 6) << " s  in "
             << dB (s.inputRms).paddedLeft (' ', 12) << "  out " << dB (s.outputRms).paddedLeft (' ', 12)
             << "  gain reduction " << juce::String (s.meanGainReduction, 3) << "\n";
    return text;
}

//==============================================================================
juce::AudioBuffer<float> makeToneBurst (double sampleRate, int numChannels, double seconds)
{
    // At least one sample and one channel come back, even for a length of zero.
    const auto numSamples = std::max (1, (int) std::lround (sampleRate * seconds));
    juce::AudioBuffer<float> audio (std::max (1, numChannels), numSamples);

    // Quiet for the first and last quarter, a burst 24 dB louder in between.
    const double quiet = juce::Decibels::decibelsToGain (-30.0), loud = juce::Decibels::decibelsToGain (-6.0);
    // The phase step per sample of a 1000 Hz sine; at 48000 Hz one cycle takes 48 samples.
    const double w = juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        // Subtracting the same whole-number quarter at both ends keeps the quiet parts equally
        // long: 48000 samples have the burst from 12000 to 35999, and 7 samples have it from 1 to
        // 5. The phase runs on across the change of level.
        const bool inBurst = i >= numSamples / 4 && i < numSamples - numSamples / 4;
        const auto x = (float) ((inBurst ? loud : quiet) * std::sin (w * i));
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.setSample (c, i, x);
    }
    return audio;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The framework's file stream appends to an existing file, so the old one must go first or its
    // bytes would stay in front of the new header.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    // At 32 bits the framework's WAV writer stores floating-point samples, so peaks above full
    // scale are kept rather than clipped.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned) audio.getNumChannels(), 32, {}, 0));
    // Without a writer, the stream still belongs to the local pointer, which closes it on return.
    // That is why release() waits until after this test.
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    // The stream is given up before the result is known; the true argument makes the framework
    // delete it if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    // Empty audio is refused, as is a length beyond the int range, because the buffer and the read
    // below take their sizes as int. audio and sampleRate are unchanged up to this point.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max())
        return false;

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    sampleRate = reader->sampleRate;
    return reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
}

} // namespace TKA::host
