/*
 * Pins down the processor around the DSP: its empty state after construction, its answers to the
 * framework, and the channel layouts it accepts. A bare QuorvelProcessor is enough for
 * construction and layout questions, while tests that save state or run audio take a finished one
 * from makeProcessor. Layout refusal and preparation are linked, because the channel counts that
 * survive a refused request are the ones the DSP is later prepared with.
 */
#include "processor/ProcessorTestSupport.h"

namespace TKA::test::audiopath
{
namespace
{
using Set = juce::AudioChannelSet;

// The constructor registers no parameters, presets or DSP; the steps that fill these in come
// afterwards. Code running between the two must cope with empty tables, a null DSP and a state
// tree that is not yet valid.
TEST (ProcessorBase, StraightOutOfTheConstructorHoldsNothing)
{
    QuorvelProcessor p;

    EXPECT_EQ (p.numParams, 0);
    EXPECT_EQ (p.numMeterParams, 0);
    EXPECT_EQ (p.numPresets, 0);
    EXPECT_EQ (p.currentPreset, 0);
    EXPECT_EQ (p.dsp, nullptr);
    EXPECT_EQ (p.lastSampleRate.load(), 0.0);
    EXPECT_EQ (p.lastBlockSize.load(), 0);
    EXPECT_EQ (p.lastNumInputs.load(), 0);
    EXPECT_EQ (p.lastNumOutputs.load(), 0);
    EXPECT_FALSE (p.ignoreNextProgramChange.load()) << "armed only by a restored state";
    EXPECT_FALSE (p.forceParameterUpdate.load());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (p.getParameters().isEmpty());
    EXPECT_FALSE (p.valueTreeState.state.isValid());

    // These loops run over the full capacity, so a stray entry in a high slot shows up as well.
    for (int i = 0; i < BaseProcessor::maxParams; ++i)
        EXPECT_TRUE (p.paramIds[i].isEmpty()) << i;
    for (int i = 0; i < BaseProcessor::maxMeterParams; ++i)
        EXPECT_TRUE (p.meterParamIds[i].isEmpty()) << i;
    for (int i = 0; i < BaseProcessor::maxPresets; ++i)
        EXPECT_TRUE (p.presets[i].name.isEmpty()) << i;
}

TEST (ProcessorBase, DeclaresOneStereoBusEachWay)
{
    QuorvelProcessor p;

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);

    const auto* in = p.getBus (true, 0);
    const auto* out = p.getBus (false, 0);
    EXPECT_EQ (in->getName(), "Input");
    EXPECT_EQ (out->getName(), "Output");
    EXPECT_EQ (in->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (out->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (in->isEnabledByDefault());
    EXPECT_TRUE (out->isEnabledByDefault());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorBase, AnswersTheFrameworksQuestions)
{
    auto p = makeProcessor();

    EXPECT_EQ (p->getName(), "Quorvel");
    // The tail is 0 although the DSP delays by 32 samples; that delay is reported as latency
    // instead.
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getBypassParameter(), nullptr) << "the host wrapper adds the bypass";
    EXPECT_EQ (p->getAlternateDisplayNames(), juce::StringArray ("Quorvel"));
}

TEST (ProcessorBase, ReleaseResourcesAndRenamingAProgramChangeNothing)
{
    auto p = makeProcessor();
    prepareStereo (*p);
    // Moves the state off its defaults, so that a call which reset the parameters would change the
    // saved bytes.
    automate (*p, "Gain", 0.7f);
    processSilence (*p);

    juce::MemoryBlock before, after;
    p->getStateInformation (before);
    const auto name = p->getProgramName (2);
    const double rate = p->lastSampleRate;

    p->releaseResources();
    p->changeProgramName (2, "Renamed");

    p->getStateInformation (after);
    // MemoryBlock compares size and contents, so the saved state must match byte for byte.
    EXPECT_EQ (before, after);
    EXPECT_EQ (p->getProgramName (2), name);
    EXPECT_EQ (p->lastSampleRate.load(), rate);
    EXPECT_EQ (p->getLatencySamples(), 32);
}

// The base class hooks can be called on their own and register nothing, so a derived class may
// override just those it needs.
TEST (ProcessorBase, BaseHooksAreEmptyAndTheBaseEditorIsTheGenericOne)
{
    BareProcessor p;
    p.createParameters();
    p.createPresets();
    p.parameterChanged (0, 1.0f);

    EXPECT_EQ (p.numParams, 0);
    EXPECT_EQ (p.numPresets, 0);
    EXPECT_TRUE (p.getParameters().isEmpty());

    // createEditor hands ownership to the caller. Declared after the processor, the editor is
    // destroyed first, as it refers to that processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    Set input, output;
    bool accepted;
};

// The fixture adds nothing of its own. The parameterised cases run under the prefix Table, which
// keeps them apart from the plain tests of the same suite name below.
class ProcessorLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// In the table a layout passes when input and output are the same set and hold one or two
// channels. Matching counts are not enough: two discrete channels into stereo is refused, though
// both sides have two.
TEST_P (ProcessorLayout, FollowsTheChannelRule)
{
    QuorvelProcessor p;
    EXPECT_EQ (p.isBusesLayoutSupported (layoutOf (GetParam().input, GetParam().output)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (
    Table, ProcessorLayout,
    ::testing::Values (LayoutCase { "StereoToStereo", Set::stereo(), Set::stereo(), true },
                       LayoutCase { "MonoToMono", Set::mono(), Set::mono(), true },
                       LayoutCase { "MonoToStereo", Set::mono(), Set::stereo(), false },
                       LayoutCase { "StereoToMono", Set::stereo(), Set::mono(), false },
                       LayoutCase { "NoInputToStereo", Set::disabled(), Set::stereo(), false },
                       LayoutCase { "StereoToNoOutput", Set::stereo(), Set::disabled(), false },
                       LayoutCase { "NothingEitherWay", Set::disabled(), Set::disabled(), false },
                       LayoutCase { "ThreeChannels", Set::createLCR(), Set::createLCR(), false },
                       LayoutCase { "Quad", Set::quadraphonic(), Set::quadraphonic(), false },
                       LayoutCase { "SevenOne", Set::create7point1(), Set::create7point1(), false },
                       LayoutCase { "TwoDiscrete", Set::discreteChannels (2), Set::discreteChannels (2), true },
                       LayoutCase { "OneDiscrete", Set::discreteChannels (1), Set::discreteChannels (1), true },
                       LayoutCase { "TwoDiscreteToStereo", Set::discreteChannels (2), Set::stereo(), false },
                       LayoutCase { "EightDiscrete", Set::discreteChannels (8), Set::discreteChannels (8), false },
                       LayoutCase { "NineDiscrete", Set::discreteChannels (9), Set::discreteChannels (9), false }),
    CaseName());

// The second buses differ from each other, and one has eight channels, yet the layout passes
// because its first input and output are both stereo.
TEST (ProcessorLayout, OnlyTheMainBusesAreExamined)
{
    QuorvelProcessor p;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (Set::stereo());
    layout.inputBuses.add (Set::create7point1());
    layout.outputBuses.add (Set::stereo());
    layout.outputBuses.add (Set::disabled());
    EXPECT_TRUE (p.isBusesLayoutSupported (layout));

    juce::AudioProcessor::BusesLayout none;
    EXPECT_FALSE (p.isBusesLayoutSupported (none)) << "no buses reads as disabled sets";
}

TEST (ProcessorLayout, ARefusedLayoutIsNotApplied)
{
    QuorvelProcessor p;

    EXPECT_FALSE (p.setBusesLayout (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    // The same object accepts a valid request after the refusal, which shows that the refusal left
    // it usable.
    EXPECT_TRUE (p.setBusesLayout (layoutOf (Set::mono(), Set::mono())));
    EXPECT_EQ (p.getTotalNumInputChannels(), 1);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 1);
}

} // namespace
} // namespace TKA::test::audiopath

namespace TKA::test::audiopath
{
namespace
{
TEST (ProcessorLayout, MoreChannelsThanTheModelHoldsAreRefusedBeforeTheyReachIt)
{
    auto p = makeProcessor();
    // This call returns no result, so the refusal can be seen only in the channel counts, which
    // stay at two.
    p->setPlayConfigDetails (10, 10, 48000.0, 256);
    EXPECT_EQ (p->getTotalNumInputChannels(), 2);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);

    // prepareToPlay receives no channel counts; the two channels recorded here come from the bus
    // layout that stayed in force.
    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (p->lastNumInputs.load(), 2);
    EXPECT_EQ (p->dsp->numInputs, 2);
    EXPECT_EQ (p->dsp->numOutputs, 2);

    // A host handing over a wider buffer anyway: the model runs the channels
    // it was prepared for and leaves the rest alone.
    juce::AudioBuffer<float> wide (10, 256);
    // Each channel gets a level of its own, 0.3 on channel 2 and 0.4 on channel 3, so that a copy
    // from a neighbour would be noticed as well as silence.
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 256; ++i)
            wide.setSample (c, i, 0.1f * (float) (c + 1));
    juce::MidiBuffer midi;
    p->processBlock (wide, midi);
    // Runs on the same buffer straight after the normal path, so the check below covers both.
    // Channels 0 and 1 are left out of it, as the model may write to them.
    p->processBlockBypassed (wide, midi);

    for (int c = 2; c < 10; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (wide.getSample (c, i), 0.1f * (float) (c + 1)) << c << " " << i;
}
} // namespace
} // namespace TKA::test::audiopath
