/*
 * Tests the host layer in-process, without the command-line program. The first group checks what
 * describe() reports about the plug-in; the next drives an Instance through parameters,
 * preparation, blocks and saved state; the last renders whole buffers and files through
 * renderBuffer() and renderFile(). Audio is processed in place, so tests that compare output with
 * input keep a copy first. Many expectations rest on the same two figures: a latency of 32 samples
 * and a first preparation for blocks of 1024.
 */
#include "host/HostLayer.h"

#include "processor/BaseProcessor.h"

#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TKA::test::hostlayer
{
namespace
{
using namespace TKA::host;

// Reaches the plug-in's own processor behind an Instance, whose last... fields show what it was
// prepared with. The cast is to a reference, so a processor of another type throws std::bad_cast
// instead of giving null. The result is valid as long as the instance lives.
BaseProcessor& base (Instance& instance)
{
    return dynamic_cast<BaseProcessor&> (instance.getProcessor());
}

//==============================================================================
TEST (HostDescribe, TellsTheHostThePluginsIdentity)
{
    const auto d = describe();

    EXPECT_EQ (d.names, juce::StringArray ("Quorvel")) << "the alternate name repeats the name";
    EXPECT_EQ (d.packageNames, juce::StringArray ("Quorvel", "Quorvel"));
    EXPECT_EQ (d.manufacturer, "Tarnwick Audio");
    EXPECT_EQ (d.effectIdentifier, "com.tarnwickaudio.quorvel");
    EXPECT_EQ (d.versionString, "3.0.0");
    // One byte each for the minor and patch numbers with the major number above them: 3.0.0 gives
    // 3 << 16, which is 0x30000.
    EXPECT_EQ (d.versionCode, 0x30000u);
    EXPECT_EQ (d.category, 2u);
    EXPECT_EQ (d.manufacturerCode, 0x546b7178u);
    EXPECT_EQ (d.productCode, 0x5172766cu);
    EXPECT_EQ (unpackFourCharCode (d.manufacturerCode), "Tkqx");
    EXPECT_EQ (unpackFourCharCode (d.productCode), "Qrvl");
    EXPECT_EQ (d.numInputBuses, 1);
    EXPECT_EQ (d.numOutputBuses, 1);
    EXPECT_TRUE (d.hasEditor);
    EXPECT_FALSE (d.acceptsMidi);
    EXPECT_FALSE (d.producesMidi);
    EXPECT_FALSE (d.isMidiEffect);
}

TEST (HostDescribe, OffersExactlyMonoAndStereoComponents)
{
    const auto d = describe();

    ASSERT_EQ (d.components.size(), 2u);
    EXPECT_EQ (d.components[0].input, "mono");
    EXPECT_EQ (d.components[0].output, "mono");
    EXPECT_EQ (d.components[0].numInputs, 1);
    EXPECT_EQ (d.components[0].numOutputs, 1);
    EXPECT_EQ (d.components[1].input, "stereo");
    EXPECT_EQ (d.components[1].output, "stereo");
    EXPECT_EQ (d.components[1].numInputs, 2);
    EXPECT_EQ (d.components[1].numOutputs, 2);
}

// Tries the 11 x 11 pairs of stem formats, 121 in all, of which two may be accepted: mono to mono
// and stereo to stereo.
TEST (HostDescribe, EveryOtherStemPairIsRefused)
{
    auto processor = createInstance();
    const auto& formats = stemFormats();
    // The check below goes by position, with mono and stereo as the first two entries of the list.
    // A new format has to come after them.
    ASSERT_EQ (formats.size(), 11u);

    for (size_t in = 0; in < formats.size(); ++in)
        for (size_t out = 0; out < formats.size(); ++out)
        {
            // A new layout for each pair, so that channel sets filled in by an accepted pair can't
            // be mistaken for the result of a later one.
            juce::AudioProcessor::BusesLayout layout;
            const bool accepted = layoutFromMainSets (*processor, formats[in].channels, formats[out].channels, layout);
            EXPECT_EQ (accepted, in == out && in < 2) << formats[in].name << " -> " << formats[out].name;

            if (accepted)
            {
                EXPECT_EQ (layout.getMainInputChannelSet(), formats[in].channels);
                EXPECT_EQ (layout.getMainOutputChannelSet(), formats[out].channels);
            }
        }

    // Asking leaves the processor's own layout as it was.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

TEST (HostDescribe, ListsTheControlsThenTheWrappersBypassAndOneMeter)
{
    const auto d = describe();

    // These arrays run in parallel: index i describes the same parameter in each of them, in the
    // order in which describe() lists them. That order is part of what is tested.
    const char* ids[] = { "Power", "Gain", "PeakRedc", "Mode", "VULevel", "MasterBypass" };
    const char* names[] = { "Power", "Gain", "PeakRedc", "Mode", "VULevel", "Master Bypass" };
    // Defaults are on the 0 to 1 scale, also for stepped parameters. VULevel has the three raw
    // values 0, 1 and 2, so 0.5 is the middle one, raw value 1.
    const float defaults[] = { 1.0f, 0.235f, 0.0f, 0.0f, 0.5f, 0.0f };
    const int steps[] = { 2, 2048, 2048, 2, 3, 2 };
    const bool discrete[] = { true, false, false, true, true, true };

    ASSERT_EQ (d.parameters.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (d.parameters[i].id, ids[i]);
        EXPECT_EQ (d.parameters[i].name, names[i]);
        EXPECT_EQ (d.parameters[i].defaultValue, defaults[i]) << ids[i];
        EXPECT_EQ (d.parameters[i].numSteps, steps[i]) << ids[i];
        EXPECT_EQ (d.parameters[i].discrete, discrete[i]) << ids[i];
        EXPECT_TRUE (d.parameters[i].automatable) << ids[i];
    }

    // The processor holds the meter among its own parameters, at index 0, but describe() keeps it
    // apart: it is not one of the six above.
    ASSERT_EQ (d.meters.size(), 1u);
    EXPECT_EQ (d.meters[0].name, "Gain Reduction");
    EXPECT_EQ (d.meters[0].category, juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
}

TEST (HostDescribe, PrintsWhatItFound)
{
    const auto text = formatDescription (describe());

    EXPECT_TRUE (text.startsWith ("Effect: Quorvel\n"));
    EXPECT_TRUE (text.contains ("Version: 3.0.0 (0x00030000)\n"));
    EXPECT_TRUE (text.contains ("Category: 2 (dynamics)\n"));
    EXPECT_TRUE (text.contains ("Manufacturer code: Tkqx 0x546b7178\n"));
    EXPECT_TRUE (text.contains ("Product code: Qrvl 0x5172766c\n"));
    EXPECT_TRUE (text.contains ("Components: 2\n  mono -> mono\n  stereo -> stereo\n"));
    EXPECT_TRUE (text.contains ("MasterBypass \"Master Bypass\""));
    // HostCliTest cuts the output of the describe command at "Meters:", so a new wording of this
    // heading breaks that test too.
    EXPECT_TRUE (text.contains ("Meters: 1\n  \"Gain Reduction\" compressor/limiter gain reduction\n"));
}

TEST (HostCodes, FourCharactersPackFirstCharacterHighest)
{
    struct Case
    {
        const char* text;
        std::uint32_t packed;
    };
    // The first character lands in the top byte: "Tkqx" is 0x54, 0x6b, 0x71, 0x78 from the top
    // down. The last row has bytes above 0x7f. Where char is signed, 0x80 widens to 0xffffff80 and
    // would overwrite the bytes above it unless it is first taken as unsigned.
    const Case cases[] = { { "Tkqx", 0x546b7178u }, { "Qrvl", 0x5172766cu }, { "Metr", 0x4d657472u }, { "\x7f\x01\x80\xff", 0x7f0180ffu } };

    // The function takes a reference to an array of five chars, four and the terminator. The table
    // holds plain pointers, which have lost that length, so the cast puts it back; a text in the
    // table must therefore have exactly four characters.
    for (const auto& c : cases)
        EXPECT_EQ (packFourCharCode (*reinterpret_cast<const char (*)[5]> (c.text)), c.packed) << c.text;

    EXPECT_EQ (unpackFourCharCode (0x546b7178u), "Tkqx");
}

//==============================================================================
TEST (HostInstance, IsAnAaxInstanceInSinglePrecision)
{
    Instance instance;
    EXPECT_EQ (instance.getProcessor().wrapperType, juce::AudioProcessor::wrapperType_AAX);
    EXPECT_FALSE (instance.getProcessor().isUsingDoublePrecision());
    EXPECT_EQ (instance.getNumMeters(), 1);
    EXPECT_EQ (instance.getNumChannels(), 2);
}

TEST (HostInstance, PreparesWith1024AndAgainBeforeALongerBlock)
{
    Instance instance;
    instance.prepare (44100.0);

    auto& p = base (instance);
    EXPECT_EQ (p.lastSampleRate.load(), 44100.0);
    // No block has been seen yet, so 1024 is the size that prepare() assumes by itself.
    EXPECT_EQ (p.lastBlockSize.load(), 1024);
    EXPECT_EQ (p.getLatencySamples(), 32);

    juce::AudioBuffer<float> shorter (2, 300);
    shorter.clear();
    instance.process (shorter, false);
    EXPECT_EQ (p.lastBlockSize.load(), 1024) << "a shorter block needs no preparation";
    // The two sizes differ on purpose: getBlockSize() follows the block being processed, while
    // lastBlockSize keeps what the processor was prepared for.
    EXPECT_EQ (p.getBlockSize(), 300);

    juce::AudioBuffer<float> longer (2, 1500);
    longer.clear();
    // 1500 is more than the 1024 prepared for, so process() has to prepare again before it hands
    // the block on.
    instance.process (longer, false);
    EXPECT_EQ (p.lastBlockSize.load(), 1500);
    EXPECT_EQ (instance.getPreparedBlockSize(), 1500);
    EXPECT_FALSE (p.forceParameterUpdate.load()) << "the block after the re-preparation re-sent everything";

    // After the larger preparation, a short block must not bring the prepared size down to 300
    // again.
    instance.process (shorter, false);
    instance.process (longer, false);
    EXPECT_EQ (p.lastBlockSize.load(), 1500) << "prepared once per longer size";
}

TEST (HostInstance, ReadsTheMeterAfterEveryBlockAndHoldsItInBypass)
{
    Instance instance;
    // Full peak reduction, since the default of 0 might leave the meter with nothing to show.
    ASSERT_TRUE (instance.setParameter ("PeakRedc", "1"));
    instance.prepare (48000.0);

    auto loud = makeToneBurst (48000.0, 2, 1.0);
    // The meter parameter itself, read directly to have something to compare getMeterValue() with.
    auto* meter = instance.getProcessor().getParameters()[0];

    float last = 0.0f, highest = 0.0f;
    // Whole blocks only: 48000 samples hold 93 blocks of 512, and the last 384 samples are left
    // out.
    for (int start = 0; start + 512 <= loud.getNumSamples(); start += 512)
    {
        // This buffer refers to the samples of the burst and copies nothing, so process() writes
        // its output back into the burst.
        juce::AudioBuffer<float> block (loud.getArrayOfWritePointers(), 2, start, 512);
        instance.process (block, false);
        EXPECT_EQ (instance.getMeterValue (0), meter->getValue());
        last = instance.getMeterValue (0);
        highest = std::max (highest, last);
    }
    EXPECT_GT (highest, 0.0f) << "a loud burst with full peak reduction shows gain reduction";

    // Silent blocks, but bypassed. If the gain reduction model went on running it would relax over
    // them and the reading would change; the meter must keep exactly the value of the last
    // processed block.
    for (int i = 0; i < 5; ++i)
    {
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        instance.process (block, true);
        EXPECT_EQ (instance.getMeterValue (0), last);
    }

    // An index past the last meter reads as 0.
    EXPECT_EQ (instance.getMeterValue (1), 0.0f) << "there is only one meter";
}

TEST (HostInstance, BypassedBlocksComeOutDelayedBy32Samples)
{
    Instance instance;
    instance.prepare (48000.0);

    // Two ramps with different slope and sign: a delay that is off by one sample, or swapped
    // channels, gives values that don't match.
    juce::AudioBuffer<float> audio (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        audio.setSample (0, i, 0.002f * (float) i);
        audio.setSample (1, i, -0.001f * (float) i);
    }
    // A real copy, made before the blocks below overwrite the audio.
    const juce::AudioBuffer<float> input (audio);

    // Four blocks of 64, so the delay has to carry 32 samples over from one block to the next.
    for (int start = 0; start < 256; start += 64)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, 64);
        instance.process (block, true);
    }

    // Sample 100, for example, must equal input sample 68. The first 32 samples come from the
    // empty delay and are 0.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (audio.getSample (c, i), i < 32 ? 0.0f : input.getSample (c, i - 32)) << c << " " << i;
}

// setParameter() takes either form in one call: a number as the raw value, or a value text such as
// Limit. The meter's name is refused, as it is no parameter that can be set.
TEST (HostInstance, SetsParametersByRawValueOrText)
{
    struct Case
    {
        const char* id;
        const char* value;
        bool accepted;
        // Looked at in accepted rows only; the 0 in a refused row means nothing.
        float raw;
    };
    const Case cases[] = {
        { "Gain", "0.5", true, 0.5f },
        { "Gain", "1", true, 1.0f },
        { "Gain", "1.5", false, 0.0f },
        { "Gain", "-0.1", false, 0.0f },
        { "Mode", "Limit", true, 1.0f },
        { "Mode", "1", true, 1.0f },
        { "Mode", "Compress", true, 0.0f },
        { "Mode", "Bogus", false, 0.0f },
        { "VULevel", "Input", true, 2.0f },
        { "Power", "Off", true, 0.0f },
        { "Nope", "1", false, 0.0f },
        { "Gain Reduction", "0.5", false, 0.0f },
        { "Gain", "nan", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new instance for each row, so that a value can't be left over from the row before.
        Instance instance;
        auto& p = base (instance);
        EXPECT_EQ (instance.setParameter (c.id, c.value), c.accepted) << c.id << "=" << c.value;
        // A refused ID such as "Nope" has no raw value: getRawParameterValue() gives null for it,
        // so the value is read only after an accepted call.
        if (c.accepted)
        {
            EXPECT_EQ (p.valueTreeState.getRawParameterValue (c.id)->load(), c.raw) << c.id << "=" << c.value;
        }
    }
}

TEST (HostInstance, RawValuesAndValueTextsAreTakenApartAndStrictly)
{
    struct Case
    {
        const char* id;
        const char* value;
        bool isText;
        float raw; // the raw value it gives; -1 for refused
    };
    // Text and raw value have different scales. PeakRedc shows 0.00 to 10.00, so the text 7.00 is
    // raw 0.7, and 7.001 gives 0.7001 without rounding to the two decimals shown. A number is no
    // text for Mode, and a name is no raw value. Spelling is strict: "limit" and " 0.5" are
    // refused, while 7e-1 is a proper number.
    const Case cases[] = {
        { "PeakRedc", "7.00", true, 0.7f },
        { "PeakRedc", "7", true, 0.7f },
        { "PeakRedc", "7.001", true, 0.7001f },
        { "PeakRedc", "10.00", true, 1.0f },
        { "PeakRedc", "11", true, -1.0f },
        { "PeakRedc", "-1", true, -1.0f },
        { "PeakRedc", "nan", true, -1.0f },
        { "PeakRedc", "inf", true, -1.0f },
        { "PeakRedc", "abc", true, -1.0f },
        { "Mode", "Limit", true, 1.0f },
        { "Mode", "1", true, -1.0f },
        { "VULevel", "GainRed", true, 1.0f },
        { "PeakRedc", "7.00", false, -1.0f },
        { "PeakRedc", "0.7", false, 0.7f },
        { "PeakRedc", "7e-1", false, 0.7f },
        { "Gain", "--1", false, -1.0f },
        { "Gain", "nan", false, -1.0f },
        { "Gain", " 0.5", false, -1.0f },
        { "Mode", "Limit", false, -1.0f },
        { "Mode", "0.5", false, -1.0f },
        { "VULevel", "2", false, 2.0f },
        { "VULevel", "3", false, -1.0f },
        { "Power", "0", false, 0.0f },
        { "Mode", "limit", true, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + (c.isText ? " text " : " raw ") + c.value);
        Instance instance;
        // Fetched before the call, which means that the IDs in this table must exist. Unknown IDs
        // belong in the test above.
        auto* value = base (instance).valueTreeState.getRawParameterValue (c.id);
        const auto before = value->load();

        // Both calls return an empty string on success and otherwise the reason as text.
        const auto error = c.isText ? instance.setValueText (c.id, c.value) : instance.setRawValue (c.id, c.value);
        if (c.raw < 0.0f)
        {
            // The message names the ID first and quotes the refused value last. The command line
            // puts the option in front of it, as in "--set Gain=1.5: Gain takes ...".
            EXPECT_TRUE (error.startsWith (juce::String (c.id) + " takes ")) << error;
            EXPECT_TRUE (error.endsWith ("not '" + juce::String (c.value) + "'")) << error;
            EXPECT_EQ (value->load(), before) << "a refused value changes nothing";
        }
        else
        {
            EXPECT_TRUE (error.isEmpty()) << error;
            // 0.7 isn't exact in binary, and it is reached here by two ways, from 7.00 and from
            // 0.7, so a small tolerance is allowed.
            EXPECT_NEAR (value->load(), c.raw, 1.0e-6f);
        }
    }
}

// MasterBypass is set by the same calls as the plug-in's controls, and setting it must bypass the
// audio even when the caller doesn't ask for a bypassed block.
TEST (HostInstance, TheWrappersBypassIsAParameterLikeTheOthers)
{
    Instance instance;
    EXPECT_FALSE (instance.isMasterBypassed());
    EXPECT_EQ (instance.setRawValue ("MasterBypass", "1"), "");
    EXPECT_TRUE (instance.isMasterBypassed());
    EXPECT_EQ (instance.setValueText ("MasterBypass", "Off"), "");
    EXPECT_FALSE (instance.isMasterBypassed());
    EXPECT_EQ (instance.setRawValue ("MasterBypass", "0.5"), "MasterBypass takes the raw value 0 or 1, not '0.5'");
    EXPECT_EQ (instance.setValueText ("MasterBypass", "Yes"), "MasterBypass takes the value text On or Off, not 'Yes'");

    // Every host parameter describe lists is one the instance takes.
    for (const auto& p : describe().parameters)
        EXPECT_EQ (instance.setRawValue (p.id, "0"), "") << p.id;

    // Bypassed blocks come out as the input 32 samples late.
    ASSERT_EQ (instance.setRawValue ("MasterBypass", "1"), "");
    // The loop above has set the listed parameters to 0, MasterBypass among them, which is why it
    // is switched on again just before this.
    instance.prepare (48000.0);
    juce::AudioBuffer<float> audio (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            audio.setSample (c, i, 0.01f * (float) i);
    // The flag asks for normal processing, so the bypass comes from the parameter alone.
    instance.process (audio, false);
    // Output sample 40 is input sample 8, 32 samples earlier. The expected value is computed just
    // as the input was, so the comparison can be exact.
    EXPECT_EQ (audio.getSample (0, 40), 0.01f * 8.0f);
}

TEST (HostInstance, SavesAndRestoresTheStateChunkThroughFiles)
{
    ScratchFolder temp;
    const auto chunk = temp.file ("state.bin");

    {
        // This instance is gone before the other one is made, so the values can reach it through
        // the file alone.
        Instance instance;
        ASSERT_TRUE (instance.setParameter ("Gain", "0.75"));
        ASSERT_TRUE (instance.setParameter ("Mode", "Limit"));
        ASSERT_TRUE (instance.saveState (chunk));
    }
    ASSERT_TRUE (chunk.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (chunk.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 8u);
    // Stored with the low byte first: the file begins with the bytes 56 43 32 21.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes.getData()), 0x21324356u);

    Instance restored;
    ASSERT_TRUE (restored.restoreState (chunk));
    auto& p = base (restored);
    EXPECT_EQ (p.valueTreeState.getRawParameterValue ("Gain")->load(), 0.75f);
    EXPECT_EQ (p.valueTreeState.getRawParameterValue ("Mode")->load(), 1.0f);

    // A missing file is reported by the return value.
    EXPECT_FALSE (restored.restoreState (temp.file ("missing.bin")));
}

TEST (HostInstance, TakesMonoOrStereoOnly)
{
    Instance instance;
    instance.prepare (48000.0);

    // Called on an instance that is already prepared. The new channel count has to reach the
    // processor without another prepare() by the caller, which the next checks confirm.
    EXPECT_TRUE (instance.setChannels (1));
    EXPECT_EQ (instance.getNumChannels(), 1);
    EXPECT_EQ (base (instance).lastNumInputs.load(), 1) << "re-prepared with the new layout";
    EXPECT_EQ (base (instance).lastNumOutputs.load(), 1);

    // A refused count must leave the instance in mono, as it was, and not in some state between
    // two layouts.
    for (int refused : { 0, 3, 6, 9, 10 })
    {
        EXPECT_FALSE (instance.setChannels (refused)) << refused;
        EXPECT_EQ (instance.getNumChannels(), 1) << refused;
    }

    EXPECT_TRUE (instance.setChannels (2));
    EXPECT_EQ (base (instance).lastNumOutputs.load(), 2);
}

//==============================================================================
TEST (HostRender, ATestSignalIsQuietLoudQuiet)
{
    // At 48000 Hz, 2 s are 96000 samples: the first quarter is quiet and the middle half is loud.
    const auto burst = makeToneBurst (48000.0, 2, 2.0);
    ASSERT_EQ (burst.getNumSamples(), 96000);
    ASSERT_EQ (burst.getNumChannels(), 2);

    const auto quietPeak = burst.getMagnitude (0, 0, 24000);
    // The last argument is a length, not an end: this covers samples 24000 to 71999.
    const auto loudPeak = burst.getMagnitude (0, 24000, 48000);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (quietPeak), -30.0f, 0.01f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (loudPeak), -6.0f, 0.01f);
    EXPECT_EQ (burst.getMagnitude (1, 0, 96000), burst.getMagnitude (0, 0, 96000));
}

TEST (HostRender, RendersABurstAndTracesTheMeterPerBlock)
{
    auto audio = makeToneBurst (48000.0, 2, 2.0);
    RenderOptions options;
    options.blockSize = 512;
    options.parameters.set ("PeakRedc", "1");

    const auto r = renderBuffer (audio, 48000.0, options);
    ASSERT_TRUE (r.ok) << r.error;

    EXPECT_EQ (r.numSamples, 96000);
    // 96000 / 512 is 187.5, so there are 188 blocks and the last holds 256 samples.
    EXPECT_EQ (r.numBlocks, 188);
    EXPECT_EQ (r.numBypassedBlocks, 0);
    EXPECT_EQ (r.latency, 32);
    ASSERT_EQ (r.meterTrace.size(), 188u);
    EXPECT_EQ (r.meter.count, 188);
    EXPECT_EQ (r.meterTrace.front(), 0.0f) << "the first reading shows the model at rest";

    // The gain reduction peaks while the burst plays (blocks 47 to 140).
    EXPECT_GT (r.meter.maximum, 0.0f);
    // Blocks count from 0. The loud part starts at sample 24000, near the end of block 46, so 47
    // is the first block that is loud throughout. It ends at sample 72000, inside block 140, and
    // one more block is allowed for the peak.
    EXPECT_GE (r.meter.maximumBlock, 47);
    EXPECT_LE (r.meter.maximumBlock, 141);
    for (float v : r.meterTrace)
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (c, i)));

    // Sections of 23 blocks (a quarter second), the last one shorter.
    ASSERT_EQ (r.sections.size(), 9u);
    EXPECT_EQ (r.sections.front().startSeconds, 0.0);
    // The end is measured in samples of audio. 188 full blocks would end at about 2.005 s.
    EXPECT_EQ (r.sections.back().endSeconds, 2.0);
    for (size_t i = 1; i < r.sections.size(); ++i)
        EXPECT_EQ (r.sections[i].startSeconds, r.sections[i - 1].endSeconds);
    EXPECT_DOUBLE_EQ (r.sections[1].startSeconds, 23 * 512 / 48000.0);

    // The RMS of a sine is its peak divided by the square root of 2, about 3.01 dB less: a peak of
    // -30 dB gives -33.01 dB.
    const auto sineRmsDb = [] (double peakDb) { return (float) (peakDb - 10.0 * std::log10 (2.0)); };
    EXPECT_NEAR (juce::Decibels::gainToDecibels (r.sections[0].inputRms), sineRmsDb (-30.0), 0.05f);
    // Section 3 is blocks 69 to 91, samples 35328 to 47103, which lie wholly in the loud part.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (r.sections[3].inputRms), sineRmsDb (-6.0), 0.05f);

    // The section's mean is taken over its meter readings, one per block.
    float meterSum = 0.0f;
    for (int b = 0; b < 23; ++b)
        meterSum += r.meterTrace[(size_t) b];
    EXPECT_FLOAT_EQ (r.sections[0].meanGainReduction, meterSum / 23.0f);

    const auto text = formatSummary (r);
    // The boundary is 11776 / 48000 = 0.2453 s, which is printed with two decimals as 0.25.
    EXPECT_TRUE (text.contains ("\n    0.00 -   0.25 s  in ")) << text;
}

TEST (HostRender, BypassedBlocksHoldTheMeterAndPassTheDelayedInput)
{
    const auto input = makeToneBurst (48000.0, 2, 1.0);
    auto audio = input;
    RenderOptions options;
    options.blockSize = 1000;
    // The range includes its first block and excludes its last: 10 to 20 bypasses blocks 10 to 19,
    // ten in all, which are samples 10000 to 19999.
    options.bypassFromBlock = 10;
    options.bypassToBlock = 20;

    const auto r = renderBuffer (audio, 48000.0, options);
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.numBlocks, 48);
    EXPECT_EQ (r.numBypassedBlocks, 10);

    // Block 9 is the last one processed before the bypass, so its reading is the one that must be
    // held.
    for (int b = 10; b < 20; ++b)
        EXPECT_EQ (r.meterTrace[(size_t) b], r.meterTrace[9]) << b;

    // Inside the bypassed stretch the output is the input 32 samples late,
    // from its first sample: processing keeps the dry delay filled.
    for (int i = 10000; i < 20000; ++i)
        ASSERT_EQ (audio.getSample (0, i), input.getSample (0, i - 32)) << i;
}

TEST (HostRender, ALongBlockIsPreparedForWhenItArrives)
{
    auto audio = makeToneBurst (44100.0, 1, 1.0);
    RenderOptions options;
    // Longer than the 1024 of the first preparation, so the render passes only if the instance
    // prepares again by itself. 44100 samples make ten full blocks and a shorter eleventh.
    options.blockSize = 4096;

    const auto r = renderBuffer (audio, 44100.0, options);
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.numChannels, 1);
    EXPECT_EQ (r.numBlocks, 11);
    EXPECT_EQ (r.latency, 32);
}

TEST (HostRender, RefusesWhatTheHostWouldNotSend)
{
    RenderOptions options;
    auto wide = makeToneBurst (48000.0, 10, 0.1);
    auto r = renderBuffer (wide, 48000.0, options);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.error, "the plug-in accepts mono or stereo, not 10 channels");

    auto audio = makeToneBurst (48000.0, 2, 0.1);
    options.blockSize = 0;
    EXPECT_FALSE (renderBuffer (audio, 48000.0, options).ok);

    // A valid block size again, so that the unknown parameter is the only reason left to refuse.
    options.blockSize = 512;
    options.parameters.set ("Volume", "1");
    r = renderBuffer (audio, 48000.0, options);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.error, "no parameter Volume (the host parameters are Power, Gain, PeakRedc, Mode, VULevel and MasterBypass)");

    // A sample rate of 0 is refused even with default options.
    EXPECT_FALSE (renderBuffer (audio, 0.0, {}).ok);
}

TEST (HostRender, RendersAWavFileWithStateInAndOut)
{
    ScratchFolder temp;
    const auto in = temp.file ("burst.wav");
    const auto out = temp.file ("out.wav");
    const auto stateOut = temp.file ("state.bin");
    const auto trace = temp.file ("meter.csv");

    ASSERT_TRUE (writeWav (in, makeToneBurst (44100.0, 2, 1.0), 44100.0));

    RenderOptions options;
    options.blockSize = 256;
    options.parameters.set ("Gain", "0.6");
    options.stateOut = stateOut;
    options.meterTrace = trace;

    const auto r = renderFile (in, out, options);
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.sampleRate, 44100.0);

    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    ASSERT_TRUE (readWav (out, rendered, rate));
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (rendered.getNumChannels(), 2);
    // As long as the input: the 32 samples of latency neither lengthen the file nor shorten it.
    EXPECT_EQ (rendered.getNumSamples(), 44100);

    juce::StringArray lines;
    // Trimmed first, so that the newline at the end of the file can't count as another line.
    lines.addLines (trace.loadFileAsString().trim());
    EXPECT_EQ (lines[0], "block,time_s,bypassed,gain_reduction");
    // A heading and one line per block: 44100 samples in blocks of 256 make 173 blocks, so 174
    // lines.
    EXPECT_EQ (lines.size(), 1 + r.numBlocks);

    // The saved state carries the parameter into the next render.
    RenderOptions again;
    // No Gain is set in these options, so the 0.6 found at the end can have come only from the
    // state file of the first render.
    again.stateIn = stateOut;
    again.stateOut = temp.file ("state2.bin");
    ASSERT_TRUE (renderFile (in, temp.file ("out2.wav"), again).ok);

    // The second render's state is loaded into a new instance, which shows that the value was both
    // taken in and written out again.
    Instance check;
    ASSERT_TRUE (check.restoreState (again.stateOut));
    EXPECT_EQ (base (check).valueTreeState.getRawParameterValue ("Gain")->load(), 0.6f);

    EXPECT_FALSE (renderFile (temp.file ("none.wav"), out, options).ok);
    const auto summary = formatSummary (r);
    EXPECT_TRUE (summary.contains ("Latency: 32 samples\n")) << summary;
}

} // namespace
} // namespace TKA::test::hostlayer
