/*
 * Checks the processor's audio path against a DSP that logs the calls it receives and wraps a real
 * model, reachable as inner. The tests run from preparation through the parameter push and the
 * meter write-back to the audio itself, and end with a check for allocations. Two flags tie them
 * together: a changed configuration sets forceParameterUpdate and the next processed block uses it
 * up, while a restored state sets ignoreNextProgramChange, which a processed block or one
 * swallowed program change clears. Within a block the order is fixed: parameter sends, meter,
 * audio. Many tests clear the log after their setup so that the counts cover just the step being
 * checked.
 */
#include "processor/ProcessorTestSupport.h"

#include "common/AllocationGuard.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace TKA::test::audiopath
{
namespace
{

// Picks out one kind of call and keeps the order in which the calls were logged, so a test can
// check the arguments of the sends, say, without caring what ran between them.
std::vector<Event> eventsOf (const CallLog& log, Call call)
{
    std::vector<Event> out;
    for (const auto& e : log)
        if (e.call == call)
            out.push_back (e);
    return out;
}

//==============================================================================
// Preparation

TEST (AudioPathPrepare, TheFirstPreparationForcesNothingAndLeavesTheGuardAlone)
{
    // The processor starts with nothing to compare the configuration against, so a first
    // preparation must not count as a change. The DSP holds the parameter defaults at that point,
    // and a forced re-send would only repeat them.
    CallLog log;
    auto p = loggingProcessor (log);

    prepareStereo (*p, 48000.0, 512);

    EXPECT_FALSE (p->ignoreNextProgramChange.load());
    EXPECT_FALSE (p->forceParameterUpdate.load());
    EXPECT_EQ (p->lastSampleRate.load(), 48000.0);
    EXPECT_EQ (p->lastBlockSize.load(), 512);
    EXPECT_EQ (p->lastNumInputs.load(), 2);
    EXPECT_EQ (p->lastNumOutputs.load(), 2);
    EXPECT_EQ (p->getLatencySamples(), 32);

    const auto prepares = eventsOf (log, Call::prepare);
    ASSERT_EQ (prepares.size(), 1u);
    EXPECT_EQ (prepares[0].value, 48000.0);
    EXPECT_EQ (prepares[0].blockSize, 512);
    EXPECT_EQ (prepares[0].numInputs, 2);
    EXPECT_EQ (prepares[0].numOutputs, 2);
    // The log is not cleared in this test, so a size of 1 also shows that building the processor
    // made no logged call to the DSP.
    EXPECT_EQ (log.size, 1) << "preparing sends no parameter";
}

// One row of the re-preparation table: the configuration that follows 48000 Hz, 512 samples and
// stereo, and whether it must force a re-send. The name becomes part of the test's name through
// CaseName.
struct RePrepareCase
{
    const char* name;
    double sampleRate;
    int blockSize;
    bool mono;
    bool forces;
};

class AudioPathRePrepare : public LoggedProcessorTest<RePrepareCase>
{
};

// Starts from a stereo preparation and one processed block, then prepares again with the row's
// configuration. The DSP is prepared and the last values are stored in each case; only the forced
// re-send depends on a difference.
TEST_P (AudioPathRePrepare, ForcesARe_sendOnlyWhenTheConfigurationChanged)
{
    const auto& c = GetParam();
    prepareStereo (*p, 48000.0, 512);
    processSilence (*p);
    ASSERT_FALSE (p->ignoreNextProgramChange.load());

    if (c.mono)
    {
        ASSERT_TRUE (p->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    }

    // Drops the calls of the first preparation and block, so the count of 1 below belongs to the
    // second preparation alone.
    log.clear();
    p->prepareToPlay (c.sampleRate, c.blockSize);

    EXPECT_EQ (p->forceParameterUpdate.load(), c.forces);
    EXPECT_FALSE (p->ignoreNextProgramChange.load()) << "a preparation never arms the guard";
    EXPECT_EQ (log.count (Call::prepare), 1) << "the DSP is prepared on every call";
    // Compared exactly, also in the row one ulp above: a rate that is close enough not to force a
    // re-send is still stored as given.
    EXPECT_EQ (p->lastSampleRate.load(), c.sampleRate);
    EXPECT_EQ (p->lastBlockSize.load(), c.blockSize);
    EXPECT_EQ (p->lastNumInputs.load(), c.mono ? 1 : 2);
    EXPECT_EQ (p->lastNumOutputs.load(), c.mono ? 1 : 2);
    EXPECT_EQ (p->getLatencySamples(), 32);
}

// The last two rows bracket the tolerance of the rate comparison. Doubles near 48000 are about
// 7.3e-12 apart, so 48000.00000000001 is one step up and counts as the same rate, while a
// nanohertz is about 137 steps and counts as a change. An exact comparison would fail the first of
// these, a loose one the second.
INSTANTIATE_TEST_SUITE_P (
    Table, AudioPathRePrepare,
    ::testing::Values (RePrepareCase { "Same", 48000.0, 512, false, false },
                       RePrepareCase { "OtherRate", 96000.0, 512, false, true },
                       RePrepareCase { "OtherBlockSize", 48000.0, 1024, false, true },
                       RePrepareCase { "OtherChannels", 48000.0, 512, true, true },
                       RePrepareCase { "RateOneUlpAbove", 48000.00000000001, 512, false, false },
                       RePrepareCase { "RateANanoHertzAbove", 48000.000000001, 512, false, true }),
    CaseName());

TEST (AudioPathPrepare, TheOneUlpRateIsReallyTheNextDouble)
{
    // Guards the table above: if the literal rounded to 48000 itself, the row would pass without
    // testing the tolerance.
    EXPECT_EQ (48000.00000000001, std::nextafter (48000.0, 1.0e6));
}

// The second preparation repeats the configuration, so it has no reason of its own to set the
// flag. It must still leave a pending re-send alone, since clearing it here would lose the values
// before a block could send them.
TEST (AudioPathPrepare, NeverClearsTheForcedRe_send)
{
    auto p = makeProcessor();
    prepareStereo (*p);
    p->forceParameterUpdate = true;
    prepareStereo (*p);
    EXPECT_TRUE (p->forceParameterUpdate.load());
}

// Goes from 48000 to 0 and back with Gain moved off its default, and checks the model's smoothing
// target, not just the flag. Gain itself does not move during the detour, so without the forced
// re-send the push would see no difference and leave the model on whatever its re-design gave it.
TEST (AudioPathPrepare, APreparationAfterARateOfZeroReSendsEveryParameter)
{
    CallLog log;
    auto p = loggingProcessor (log);
    auto& dsp = loggingDsp (*p).inner;
    prepareStereo (*p, 48000.0, 512);
    automate (*p, "Gain", 0.8f);
    processSilence (*p);
    ASSERT_EQ (p->valueTreeState.getParameter ("Gain")->getCurrentValueAsText(), "8.00");

    // A fresh model given the same value supplies the expected target, so the test does not repeat
    // the model's mapping from 0.8 to its internal number.
    QuorvelDsp reference;
    reference.setParameter (1, 0.8f);
    const double gainTarget = reference.smoothedParams.target[1];
    ASSERT_EQ (dsp.smoothedParams.target[1], gainTarget);

    prepareStereo (*p, 0.0, 512);
    EXPECT_EQ (p->lastSampleRate.load(), 0.0);
    // This block clears any re-send the change to rate 0 left pending, so the flag checked below
    // can come only from the step back to 48000.
    processSilence (*p);

    log.clear();
    prepareStereo (*p, 48000.0, 512);
    EXPECT_TRUE (p->forceParameterUpdate.load()) << "the DSP re-designs from the rate 0";
    EXPECT_FALSE (p->ignoreNextProgramChange.load());
    EXPECT_EQ (p->lastSampleRate.load(), 48000.0);

    processSilence (*p);
    // Five sends are one for each parameter, though only Gain was ever moved.
    EXPECT_EQ (log.count (Call::setParameter), 5);
    EXPECT_EQ (dsp.smoothedParams.target[1], gainTarget) << "the model follows the parameter again";

    // The same rate once more is no new configuration.
    prepareStereo (*p, 48000.0, 512);
    EXPECT_FALSE (p->forceParameterUpdate.load());
}

// Being first is a matter of having been prepared before, not of the stored rate being 0. The rate
// 0 is therefore stored as a real configuration: repeating it forces nothing, and leaving it for
// 44100 does.
TEST (AudioPathPrepare, OnlyTheVeryFirstPreparationForcesNothing)
{
    // A first preparation at the rate 0, then one at a real rate.
    auto p = makeProcessor();
    prepareStereo (*p, 0.0, 512);
    EXPECT_FALSE (p->forceParameterUpdate.load());
    prepareStereo (*p, 0.0, 512);
    EXPECT_FALSE (p->forceParameterUpdate.load()) << "nothing changed";
    prepareStereo (*p, 44100.0, 512);
    EXPECT_TRUE (p->forceParameterUpdate.load());
}

//==============================================================================
// Parameter push

TEST (AudioPathPush, TheFirstBlockSendsOnlyWhatLeftItsDefault)
{
    // The last sent values start out as the parameter defaults, so a first block has only
    // PeakRedc, index 2, to send.
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    automate (*p, "PeakRedc", 0.75f);

    log.clear();
    processSilence (*p);

    const auto sent = eventsOf (log, Call::setParameter);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].index, 2);
    EXPECT_EQ (sent[0].value, 0.75);
    EXPECT_EQ (p->lastSentValues[2], 0.75f);

    log.clear();
    processSilence (*p);
    EXPECT_EQ (log.count (Call::setParameter), 0) << "nothing moved since";
}

// The hook must see each value right after the DSP got it, and the block must be processed with
// the new values, so the whole sequence is compared, not just the counts. Gain and PeakRedc stay
// at their defaults, which is why indices 1 and 2 do not appear.
TEST (AudioPathPush, EachSendIsFollowedByTheHookAndAllComeBeforeTheMeterAndTheAudio)
{
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    automate (*p, "Power", 0.0f);
    automate (*p, "Mode", 1.0f);
    automate (*p, "VULevel", 1.0f);

    log.clear();
    processSilence (*p);

    const Call expected[] = { Call::setParameter, Call::parameterChanged, Call::setParameter, Call::parameterChanged,
                              Call::setParameter, Call::parameterChanged, Call::outputValue, Call::process32 };
    // The index field depends on the call: the parameter for a send and its hook, the output for
    // the meter read, and the number of samples for the audio call, here 64.
    const int indices[] = { 0, 0, 3, 3, 4, 4, 0, 64 };
    // VULevel is automated to a normalised 1.0 and arrives as 2.0, its choice index. The table
    // stops after the six parameter events, hence the i < 6 below.
    const double values[] = { 0.0, 0.0, 1.0, 1.0, 2.0, 2.0 };

    ASSERT_EQ (log.size, 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (log.events[(size_t) i].call, expected[i]) << i;
        EXPECT_EQ (log.events[(size_t) i].index, indices[i]) << i;
        if (i < 6)
        {
            EXPECT_EQ (log.events[(size_t) i].value, values[i]) << i;
        }
    }

    // Choice parameters cross as their index and reach the real model.
    const auto& dsp = loggingDsp (*p).inner;
    EXPECT_FALSE (dsp.powerOn.load());
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::modeResistance], 1300.0);
    EXPECT_EQ (dsp.meterSource, 0);
}

// One row of the threshold table: a parameter, its id and index, the value it starts from, the
// value it moves to, and whether the push must send that move.
struct PushCase
{
    const char* name;
    const char* id;
    int index;
    float from, to;
    bool sent;
};

class AudioPathPushThreshold : public LoggedProcessorTest<PushCase>
{
};

// Settles the parameter on the starting value in one block, moves it, and looks at what the next
// block sends. A send and its hook must come as a pair with the same value, or not at all.
TEST_P (AudioPathPushThreshold, SendsAMoveOfAtLeastOneTenThousandth)
{
    const auto& c = GetParam();
    prepareStereo (*p);

    automate (*p, c.id, c.from);
    processSilence (*p);
    // Checks the remembered value and not a send, because PeakRedc starting from 0 is already at
    // its default and sends nothing here.
    ASSERT_EQ (p->lastSentValues[c.index], c.from);

    automate (*p, c.id, c.to);
    // Shows that the parameter took the tiny move unrounded, so a missing send below is down to
    // the push threshold and not to a snapped value.
    ASSERT_EQ (p->rawValues[c.index]->load(), c.to);

    log.clear();
    processSilence (*p);

    const auto sent = eventsOf (log, Call::setParameter);
    const auto hooked = eventsOf (log, Call::parameterChanged);
    ASSERT_EQ (sent.size(), c.sent ? 1u : 0u);
    ASSERT_EQ (hooked.size(), sent.size());

    if (c.sent)
    {
        EXPECT_EQ (sent[0].index, c.index);
        EXPECT_EQ ((float) sent[0].value, c.to);
        EXPECT_EQ (hooked[0].index, c.index);
        EXPECT_EQ ((float) hooked[0].value, c.to);
    }

    // A move that was not sent must not become the new reference, or a slow ramp could drift away
    // without ever being sent.
    EXPECT_EQ (p->lastSentValues[c.index], c.sent ? c.to : c.from);
}

// The limit itself is included: 0 to 0.0001f differs by exactly the threshold and is sent, 0 to
// 0.0000999f is not. The downward row shows that the size of the move counts, not its sign.
INSTANTIATE_TEST_SUITE_P (
    Table, AudioPathPushThreshold,
    ::testing::Values (PushCase { "HalfToHalfPlusFiveMillionths", "Gain", 1, 0.5f, 0.50005f, false },
                       PushCase { "HalfToHalfPlusOneTenThousandth", "Gain", 1, 0.5f, 0.5001f, true },
                       PushCase { "ZeroToTheFloatNearestOneTenThousandth", "PeakRedc", 2, 0.0f, 0.0001f, true },
                       PushCase { "ZeroToJustBelowOneTenThousandth", "PeakRedc", 2, 0.0f, 0.0000999f, false },
                       PushCase { "DownwardsByOneTenThousandth", "PeakRedc", 2, 0.0001f, 0.0f, true },
                       PushCase { "ToTheSameValue", "Gain", 1, 0.3f, 0.3f, false }),
    CaseName());

// The float lies a little below the decimal 0.0001. Against the double 0.0001, a move from 0 to
// 0.0001f would fall just short, so the threshold has to be the float.
TEST (AudioPathPush, TheThresholdIsTheFloatNearestOneTenThousandth)
{
    EXPECT_EQ ((double) 0.0001f, 9.999999747378752e-05);
}

// Each step is only 0.00004, below the threshold, but the push compares with the last value sent,
// 0.5. The distances are 0.00004, 0.00008 and 0.00012, so the third block sends. Comparing with
// the previous block's value would never send at all.
TEST (AudioPathPush, ASlowCreepIsSentOnceItsTotalReachesTheThreshold)
{
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    automate (*p, "Gain", 0.5f);
    processSilence (*p);

    const float steps[] = { 0.50004f, 0.50008f, 0.50012f };
    const bool sentAfter[] = { false, false, true };

    for (int i = 0; i < 3; ++i)
    {
        automate (*p, "Gain", steps[i]);
        log.clear();
        processSilence (*p);
        EXPECT_EQ (log.count (Call::setParameter), sentAfter[i] ? 1 : 0) << steps[i];
    }

    EXPECT_EQ (p->lastSentValues[1], 0.50012f);
}

// A new sample rate forces the re-send. The block must then ignore the threshold, send in index
// order, bring lastSentValues up to date and drop the flag, so that the block after it sends
// nothing.
TEST (AudioPathPush, AForcedRe_sendSendsEveryValueOnceAndClearsTheFlag)
{
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p, 48000.0, 512);
    automate (*p, "Gain", 0.6f);
    automate (*p, "Mode", 1.0f);
    processSilence (*p);

    // A tiny move below the threshold still goes out with the re-send.
    automate (*p, "Gain", 0.60002f);
    prepareStereo (*p, 96000.0, 512);
    ASSERT_TRUE (p->forceParameterUpdate.load());

    log.clear();
    processSilence (*p);

    // Power, PeakRedc and VULevel are at their defaults. The values are those the DSP receives, so
    // the choice parameters Mode and VULevel appear as indices, both 1.
    const float expected[] = { 1.0f, 0.60002f, 0.0f, 1.0f, 1.0f };
    const auto sent = eventsOf (log, Call::setParameter);
    const auto hooked = eventsOf (log, Call::parameterChanged);
    ASSERT_EQ (sent.size(), 5u);
    ASSERT_EQ (hooked.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (sent[(size_t) i].index, i);
        EXPECT_EQ ((float) sent[(size_t) i].value, expected[i]) << i;
        EXPECT_EQ (hooked[(size_t) i].index, i);
        EXPECT_EQ ((float) hooked[(size_t) i].value, expected[i]) << i;
        EXPECT_EQ (p->lastSentValues[i], expected[i]) << i;
    }
    EXPECT_FALSE (p->forceParameterUpdate.load());

    // The re-send gives the re-designed model its values back.
    EXPECT_EQ (loggingDsp (*p).inner.smoothedParams.target[Smoothed::modeResistance], 1300.0);

    log.clear();
    processSilence (*p);
    EXPECT_EQ (log.count (Call::setParameter), 0);
}

// With no parameters the send loop has nothing to do and there is no meter to write, but the flag
// must still be cleared and the audio still processed.
TEST (AudioPathPush, TheFlagIsClearedAlsoWithNoParameters)
{
    CallLog log;
    BareProcessor p;
    p.dsp = new LoggingDsp (log);
    prepareStereo (p);
    p.forceParameterUpdate = true;

    processSilence (p);

    EXPECT_FALSE (p.forceParameterUpdate.load());
    EXPECT_EQ (log.count (Call::setParameter), 0);
    EXPECT_EQ (log.count (Call::outputValue), 0);
    EXPECT_EQ (log.count (Call::process32), 1);

    // The test made this DSP, so it deletes it and nulls the pointer before the processor is
    // destroyed, which leaves no dangling pointer behind.
    delete p.dsp;
    p.dsp = nullptr;
}

//==============================================================================
// Meter write-back

TEST (AudioPathMeter, EveryProcessedBlockWritesTheMeterInsideItsOwnGesture)
{
    // The host starts listening after one block has run, so it records exactly three blocks of
    // begin, change and end: nine items. The value stays 0 throughout, which shows that the write
    // is not skipped when nothing changed.
    auto p = makeProcessor();
    prepareStereo (*p);
    processSilence (*p);

    HostNotifications host (*p);
    for (int block = 0; block < 3; ++block)
        processSilence (*p);

    // At rest in Compress mode the value is 0 every time, and still written.
    ASSERT_EQ (host.items.size(), 9u);
    for (size_t i = 0; i < host.items.size(); ++i)
    {
        const auto expectedKind = i % 3 == 0 ? HostNotifications::begin
                                : i % 3 == 1 ? HostNotifications::change
                                             : HostNotifications::end;
        EXPECT_EQ (host.items[i].kind, expectedKind) << i;
        EXPECT_EQ (host.items[i].index, 0) << "the meter is framework parameter 0";
    }
    EXPECT_EQ (host.items[1].value, 0.0f);
}

// The meter is read before the block's audio is processed, so it shows the state at the end of the
// block before. Setting the cell by hand between blocks makes that delay of one block visible.
TEST (AudioPathMeter, TheMeterCarriesWhatThePreviousBlockLeft)
{
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    processSilence (*p);

    auto& dsp = loggingDsp (*p).inner;
    auto* meter = p->valueTreeState.getParameter ("Gain Reduction");
    auto* meterRaw = p->valueTreeState.getRawParameterValue ("Gain Reduction");

    // Half the rest gain in the cell reads as a gain-reduction value of 0.5.
    dsp.cellGain = 0.4191711483700089 * 0.5;
    HostNotifications host (*p);
    processSilence (*p);

    EXPECT_EQ (meter->getValue(), 0.5f);
    EXPECT_EQ (meterRaw->load(), 0.5f);
    ASSERT_EQ (host.items.size(), 3u);
    EXPECT_EQ (host.items[1].value, 0.5f);

    // The block itself moved the cell; the next block shows where it ended.
    const auto leftBehind = (float) dsp.getOutputParameterValue (0);
    processSilence (*p);
    EXPECT_EQ (meter->getValue(), leftBehind);
    EXPECT_EQ (eventsOf (log, Call::outputValue).back().value, (double) leftBehind);
}

TEST (AudioPathMeter, BypassedBlocksLeaveTheMeterAlone)
{
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    // Three quarters of the rest gain reads as 1 - 0.75 = 0.25, so the held value is not 0 and a
    // bypassed block that reset the meter would be noticed.
    loggingDsp (*p).inner.cellGain = 0.4191711483700089 * 0.75;
    processSilence (*p);

    auto* meter = p->valueTreeState.getParameter ("Gain Reduction");
    const auto held = meter->getValue();
    EXPECT_EQ (held, 0.25f);

    HostNotifications host (*p);
    log.clear();
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlockBypassed (buffer, midi);
    }

    EXPECT_TRUE (host.items.empty());
    EXPECT_EQ (meter->getValue(), held);
    EXPECT_EQ (log.count (Call::outputValue), 0);
    EXPECT_EQ (log.count (Call::bypass32), 4);
    // The four bypass calls are the whole log, so a bypassed block neither sends parameters nor
    // reads the meter.
    EXPECT_EQ (log.size, 4);
}

//==============================================================================
// Guard and flags across processing and bypass

TEST (AudioPathFlags, ProcessingClearsTheGuardAndBypassLeavesBothFlags)
{
    // Sets both flags by hand and changes Gain, then runs a bypassed block followed by a processed
    // one. Bypass pushes nothing, so it must not clear the re-send flag, or the waiting values
    // would be lost.
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);
    p->ignoreNextProgramChange = true; // as a restored state leaves it

    p->forceParameterUpdate = true;
    automate (*p, "Gain", 0.9f);
    log.clear();

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlockBypassed (buffer, midi);

    EXPECT_TRUE (p->ignoreNextProgramChange.load());
    EXPECT_TRUE (p->forceParameterUpdate.load()) << "bypassed blocks leave the re-send pending";
    EXPECT_EQ (log.count (Call::setParameter), 0);
    // 0.235 is the Gain default: the automated 0.9 has not been sent, and the record must not
    // claim that it was.
    EXPECT_EQ (p->lastSentValues[1], 0.235f);

    processSilence<float> (*p);
    EXPECT_FALSE (p->ignoreNextProgramChange.load());
    EXPECT_FALSE (p->forceParameterUpdate.load());
    EXPECT_EQ (log.count (Call::setParameter), 5);

    p->ignoreNextProgramChange = true;
    processSilence<double> (*p);
    EXPECT_FALSE (p->ignoreNextProgramChange.load()) << "the 64-bit block clears it too";
}

// The guard works once: the first program change after a restore clears it and loads nothing, so
// the restored values survive, and the second one loads normally. No block runs in between, since
// processing would clear the guard by itself.
TEST (AudioPathFlags, AfterARestoreTwoProgramChangesBeforeTheFirstBlockLoadOnlyTheSecond)
{
    auto p = makeProcessor();
    const auto defaults = p->valueTreeState.getParameter ("Gain")->getValue();
    juce::MemoryBlock state;
    p->getStateInformation (state);
    p->setStateInformation (state.getData(), (int) state.getSize());

    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 0) << "the guard swallows the first call";
    EXPECT_EQ (p->valueTreeState.getParameter ("Gain")->getValue(), defaults);
    EXPECT_FALSE (p->ignoreNextProgramChange.load());

    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 3);
    EXPECT_EQ (p->valueTreeState.getParameter ("Gain")->getValue(), p->presets[3].values[1]);
}

// The counterpart to the test above: a processor that was prepared but never restored has no guard
// set, so the first call must not be swallowed.
TEST (AudioPathFlags, WithoutARestoreTheFirstProgramChangeLoadsAtOnce)
{
    auto p = makeProcessor();
    prepareStereo (*p);

    p->setCurrentProgram (3);
    EXPECT_EQ (p->getCurrentProgram(), 3);
    EXPECT_EQ (p->valueTreeState.getParameter ("Gain")->getValue(), p->presets[3].values[1]);
}

// Program 5 is checked through PeakRedc, whose place in the preset values is its parameter index,
// 2.
TEST (AudioPathFlags, AfterAProcessedBlockOneProgramChangeLoadsAtOnce)
{
    auto p = makeProcessor();
    prepareStereo (*p);
    processSilence (*p);

    p->setCurrentProgram (5);
    EXPECT_EQ (p->getCurrentProgram(), 5);
    EXPECT_EQ (p->valueTreeState.getParameter ("PeakRedc")->getValue(), p->presets[5].values[2]);
}

// Covers a first preparation and one that changes the rate. The second forces a parameter re-send,
// and that must not bring the guard with it. No block runs here that could clear a wrongly set
// guard and hide it.
TEST (AudioPathFlags, APreparationDoesNotArmTheGuard)
{
    auto p = makeProcessor();
    p->setCurrentProgram (1);
    ASSERT_EQ (p->getCurrentProgram(), 1);
    prepareStereo (*p);

    p->setCurrentProgram (4);
    EXPECT_EQ (p->getCurrentProgram(), 4);

    prepareStereo (*p, 96000.0, 512);
    p->setCurrentProgram (2);
    EXPECT_EQ (p->getCurrentProgram(), 2);
}

//==============================================================================
// Audio

TEST (AudioPathAudio, ProcessingHandsTheDspTheBufferInPlace)
{
    // Compares the addresses the DSP received with the buffers' own channel tables. Equal input
    // and output tables mean that no copy was made in between. The lengths 100 and 50 tell the
    // float calls from the double ones.
    CallLog log;
    auto p = loggingProcessor (log);
    prepareStereo (*p);

    juce::AudioBuffer<float> floats (2, 100);
    floats.clear();
    juce::AudioBuffer<double> doubles (2, 50);
    doubles.clear();
    juce::MidiBuffer midi;

    log.clear();
    p->processBlock (floats, midi);
    p->processBlock (doubles, midi);
    p->processBlockBypassed (floats, midi);
    p->processBlockBypassed (doubles, midi);

    const Call audioCalls[] = { Call::process32, Call::process64, Call::bypass32, Call::bypass64 };
    const void* tables[] = { floats.getArrayOfWritePointers(), doubles.getArrayOfWritePointers(),
                             floats.getArrayOfWritePointers(), doubles.getArrayOfWritePointers() };
    const int lengths[] = { 100, 50, 100, 50 };

    // Drops the meter reads, which come before the audio in both processed blocks. A parameter
    // send would stay in the list and fail the size check, as none is due at the defaults.
    std::vector<Event> audio;
    for (const auto& e : log)
        if (e.call != Call::outputValue)
            audio.push_back (e);

    ASSERT_EQ (audio.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (audio[i].call, audioCalls[i]) << i;
        EXPECT_EQ (audio[i].index, lengths[i]) << i;
        EXPECT_EQ (audio[i].inputs, tables[i]) << i;
        EXPECT_EQ (audio[i].outputs, tables[i]) << i;
    }
}

// Sends a known signal through bypass in place and expects it back exactly, 32 samples later, with
// zeros in front. The 32 matches the latency reported after preparation, which a host uses to line
// up its tracks.
template <typename Sample>
void expectBypassDelaysBy32()
{
    auto p = makeProcessor();
    prepareStereo (*p, 48000.0, 512);

    // Blocks of 20 so the delay line is read across block edges.
    const int total = 200, block = 20;
    // The channels carry different curves, a ramp and a parabola, so swapped channels or a wrong
    // offset show up as different samples.
    juce::AudioBuffer<Sample> signal (2, total);
    for (int i = 0; i < total; ++i)
    {
        signal.setSample (0, i, (Sample) (0.001 * (i + 1)));
        signal.setSample (1, i, (Sample) (-0.37 + 0.0003 * i * i / 7.0));
    }

    // The blocks overwrite this copy, and signal stays intact for the comparison.
    juce::AudioBuffer<Sample> output (signal);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        // A view refers to the samples of output without copying them. With 20 samples a block,
        // output sample 40 opens the third block and must be input sample 8, from the first.
        juce::AudioBuffer<Sample> view (output.getArrayOfWritePointers(), 2, start, block);
        p->processBlockBypassed (view, midi);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            ASSERT_EQ (output.getSample (c, i), i < 32 ? (Sample) 0 : signal.getSample (c, i - 32))
                << "channel " << c << " sample " << i;
}

TEST (AudioPathAudio, BypassAfterPreparationDelaysTheInputBy32Samples)
{
    expectBypassDelaysBy32<float>();
    expectBypassDelaysBy32<double>();
}

// Unprepared, the processor reports a latency of 0, so bypass must not delay anything. Both sample
// types have to return the input unchanged without reaching the DSP.
TEST (AudioPathAudio, BypassBeforePreparationLeavesTheBufferAndCallsNoDsp)
{
    CallLog log;
    auto p = loggingProcessor (log);
    ASSERT_EQ (p->getLatencySamples(), 0);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, (float) (c + 1) * 0.01f * (float) i);
    const juce::AudioBuffer<float> original (buffer);

    juce::AudioBuffer<double> doubles (2, 16);
    doubles.clear();
    doubles.setSample (1, 3, 0.25);

    juce::MidiBuffer midi;
    p->processBlockBypassed (buffer, midi);
    p->processBlockBypassed (doubles, midi);

    EXPECT_EQ (log.size, 0);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (c, i), original.getSample (c, i));
    EXPECT_EQ (doubles.getSample (1, 3), 0.25);
}

// One MIDI buffer goes through all five calls and is compared after each, so a change is pinned to
// the call that made it.
TEST (AudioPathAudio, MidiPassesThroughUntouched)
{
    auto p = makeProcessor();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 17);
    const juce::MidiBuffer original (midi);

    // Compares the number of events first, which keeps the iterator a within range while the loop
    // walks the original, then the position, length and bytes of each event.
    auto same = [&original] (const juce::MidiBuffer& m) {
        if (m.getNumEvents() != original.getNumEvents())
            return false;
        auto a = m.begin();
        for (const auto b : original)
        {
            const auto x = *a++;
            if (x.samplePosition != b.samplePosition || x.numBytes != b.numBytes
                || std::memcmp (x.data, b.data, (size_t) b.numBytes) != 0)
                return false;
        }
        return true;
    };

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    juce::AudioBuffer<double> doubles (2, 32);
    doubles.clear();

    p->processBlockBypassed (buffer, midi); // before preparation: the framework's bypass
    EXPECT_TRUE (same (midi));

    prepareStereo (*p);
    p->processBlock (buffer, midi);
    EXPECT_TRUE (same (midi));
    p->processBlock (doubles, midi);
    EXPECT_TRUE (same (midi));
    p->processBlockBypassed (buffer, midi);
    EXPECT_TRUE (same (midi));
    p->processBlockBypassed (doubles, midi);
    EXPECT_TRUE (same (midi));
}

//==============================================================================
// The audio thread allocates nothing

// Our code takes no lock of its own there either. The framework's
// parameters lock their listener lists when our code reports a value or a
// gesture (the meter write-back): those are the framework's, counted apart.
void expectNothingOfOurs (const GuardReport& report, const char* what)
{
    // The limit of zero is for the whole guarded call, whoever allocates or frees. Locks are
    // judged more narrowly below, by our own code, and only where the guard can count them.
    EXPECT_EQ (report.counts.total(), 0) << what << ": " << report.counts.allocations << " allocations, "
                                         << report.counts.deallocations << " frees\n"
                                         << report.describeAll();
    if (countsLocks())
    {
        EXPECT_EQ (report.countsOfOurCode().locks, 0) << what << "\n"
                                                      << report.describeAll();
    }
}

// Runs each path under the guard in turn: changed values, a forced re-send, bypass, and steady
// processing. Automation and preparation stay outside the guarded calls, as they are not part of
// the audio thread's work.
TEST (AudioPathRealTime, ProcessingPushingMeteringAndBypassAllocateNothing)
{
    auto p = makeProcessor();
    prepareStereo (*p, 48000.0, 512);

    juce::AudioBuffer<float> floats (2, 512);
    juce::AudioBuffer<double> doubles (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
        for (int c = 0; c < 2; ++c)
        {
            floats.setSample (c, i, 0.5f * (float) std::sin (0.05 * i));
            doubles.setSample (c, i, 0.5 * std::sin (0.05 * i));
        }

    p->processBlock (floats, midi); // warm-up

    // Values waiting to be pushed, then a forced re-send, both inside the guard.
    automate (*p, "Gain", 0.8f);
    automate (*p, "PeakRedc", 0.9f);
    automate (*p, "Mode", 1.0f);
    automate (*p, "VULevel", 0.0f);
    expectNothingOfOurs (guardedCall ([&] { p->processBlock (floats, midi); }), "changed");
    // Proves that the push really happened inside the guarded call, so the count of zero is not
    // the result of a skipped path.
    EXPECT_EQ (p->lastSentValues[1], 0.8f);

    prepareStereo (*p, 44100.0, 512);
    ASSERT_TRUE (p->forceParameterUpdate.load());
    // The float block takes the forced re-send, and the double block after it runs the 64-bit path
    // with the flag already cleared.
    expectNothingOfOurs (guardedCall ([&] {
                             p->processBlock (floats, midi);
                             p->processBlock (doubles, midi);
                         }),
                         "forced");
    EXPECT_FALSE (p->forceParameterUpdate.load());

    expectNothingOfOurs (guardedCall ([&] {
                             p->processBlockBypassed (floats, midi);
                             p->processBlockBypassed (doubles, midi);
                         }),
                         "bypassed");

    // Twenty blocks in a row would catch an allocation that happens only now and then, which a
    // single block could miss.
    expectNothingOfOurs (guardedCall ([&] {
                             for (int block = 0; block < 20; ++block)
                                 p->processBlock (floats, midi);
                         }),
                         "steady");
}

} // namespace
} // namespace TKA::test::audiopath
