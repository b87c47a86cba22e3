/*
 * Checks what the plugin factory hands a host: a processor with its DSP, parameter tables and
 * state tree in place, plus the build constants that identify the product. Tables, counters and
 * flags are read straight from the processor's public fields. The order of steps matters: latency
 * is reported from the first preparation on, and the processor deletes the DSP its pointer holds
 * when it is itself destroyed.
 */
#include "processor/ProcessorTestSupport.h"

#include "host/HostLayer.h"

namespace TKA::test::audiopath
{
namespace
{

TEST (Factory, ReturnsACompleteProcessor)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    EXPECT_NE (dynamic_cast<QuorvelDsp*> (p->dsp), nullptr);
    EXPECT_EQ (p->numParams, 5);
    EXPECT_EQ (p->numMeterParams, 1);
    EXPECT_EQ (p->numPresets, 7);
    EXPECT_EQ (p->currentPreset, 0);
    EXPECT_FALSE (p->ignoreNextProgramChange.load()) << "armed only by a restored state";
    EXPECT_FALSE (p->forceParameterUpdate.load());
    EXPECT_EQ (p->getLatencySamples(), 0) << "nothing reported before the first preparation";
    // The DSP already knows its 32 samples here, while the processor still reports 0 to the host
    // until it is prepared.
    EXPECT_EQ (p->dsp->latency, 32);

    const auto& state = p->valueTreeState.state;
    EXPECT_EQ (state.getType().toString(), "OK");
    // Five controls and one meter make six children, so the meter has its place in the tree as
    // well.
    EXPECT_EQ (state.getNumChildren(), 6);
    for (const auto& child : state)
        EXPECT_EQ (child.getType().toString(), "PARAM");
}

TEST (Factory, FillsTheIndexTablesInParameterOrder)
{
    auto p = makeProcessor();

    const char* ids[] = { "Power", "Gain", "PeakRedc", "Mode", "VULevel" };
    // Raw values, not normalised ones: the last 1.0 is VULevel's choice index.
    const float defaults[] = { 1.0f, 0.235f, 0.0f, 0.0f, 1.0f };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (p->paramIds[i], ids[i]);
        EXPECT_EQ (p->lastSentValues[i], defaults[i]) << ids[i];
        // Compares addresses, so a slot pointing at a copy of the right number would fail.
        EXPECT_EQ (p->rawValues[i], p->valueTreeState.getRawParameterValue (ids[i])) << ids[i];
    }

    EXPECT_EQ ((double) p->lastSentValues[1], 0.23499999940395355);
    EXPECT_EQ (p->meterParamIds[0], "Gain Reduction");

    // The meter comes first, so a control's framework index is its own plus one.
    const auto& parameters = p->getParameters();
    ASSERT_EQ (parameters.size(), 6);
    EXPECT_EQ (parameters[0]->getName (64), "Gain Reduction");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (parameters[i + 1]->getName (64), ids[i]);
}

TEST (Factory, ReportsTheDspLatencyFromTheFirstPreparation)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getLatencySamples(), 0);

    prepareStereo (*p, 44100.0, 256);
    EXPECT_EQ (p->getLatencySamples(), 32);

    prepareStereo (*p, 96000.0, 1024);
    EXPECT_EQ (p->getLatencySamples(), 32);
}

TEST (Factory, DeletingTheProcessorDeletesItsDspOnce)
{
    // The log and the counter sit outside the inner block because the DSP's destructor still
    // writes to the counter at the closing brace.
    CallLog log;
    int destructions = 0;
    {
        auto p = loggingProcessor (log, &destructions);
        prepareStereo (*p);
        processSilence (*p);
        EXPECT_EQ (destructions, 0);
    }
    EXPECT_EQ (destructions, 1);

    // The same through the factory's own processor, with its DSP swapped.
    destructions = 0;
    {
        auto p = makeProcessor();
        // The pointer is the processor's only hold on its DSP, so the old one must go before the
        // slot is overwritten. The replacement then belongs to the processor and is not deleted
        // here.
        delete p->dsp;
        p->dsp = new LoggingDsp (log, &destructions);
    }
    EXPECT_EQ (destructions, 1);
}

TEST (Factory, AProcessorWithoutDspCanBeDeleted)
{
    auto p = std::make_unique<QuorvelProcessor>();
    p->createParameters();
    p->valueTreeState.state = juce::ValueTree ("OK");
    EXPECT_EQ (p->dsp, nullptr);
    // Destruction with a null DSP must simply get through; reaching the next line is the result.
    p.reset();
    SUCCEED();
}

// JUCE's AudioProcessor constructor picks up the wrapper type set for the creation in progress. A
// bare createPluginFilter call has none set and must yield Undefined, also after marked creations.
TEST (Factory, TheWrapperTypeIsTheCallersMark)
{
    std::unique_ptr<juce::AudioProcessor> plain (createPluginFilter());
    EXPECT_EQ (plain->wrapperType, juce::AudioProcessor::wrapperType_Undefined);

    auto aax = host::createInstance (juce::AudioProcessor::wrapperType_AAX);
    EXPECT_EQ (aax->wrapperType, juce::AudioProcessor::wrapperType_AAX);

    auto vst3 = host::createInstance (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (vst3->wrapperType, juce::AudioProcessor::wrapperType_VST3);

    // The mark covers only the call it was set around.
    std::unique_ptr<juce::AudioProcessor> after (createPluginFilter());
    EXPECT_EQ (after->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
}

TEST (Factory, BuildIdentityIsTheProducts)
{
    EXPECT_STREQ (JucePlugin_Name, "Quorvel");
    EXPECT_STREQ (JucePlugin_Desc, "Quorvel");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Tarnwick Audio");
    EXPECT_STREQ (JucePlugin_VersionString, "3.0.0");
    EXPECT_EQ (JucePlugin_VersionCode, 0x30000);
    EXPECT_EQ ((std::uint32_t) JucePlugin_ManufacturerCode, host::packFourCharCode ("Tkqx"));
    EXPECT_EQ ((std::uint32_t) JucePlugin_PluginCode, host::packFourCharCode ("Qrvl"));
    // The codes pack four ASCII characters with the first in the highest byte: T, k, q, x are 54,
    // 6b, 71, 78.
    EXPECT_EQ ((std::uint32_t) JucePlugin_ManufacturerCode, 0x546b7178u);
    EXPECT_EQ ((std::uint32_t) JucePlugin_PluginCode, 0x5172766cu);
    // The identifier macro is a bare token sequence, not a string literal, hence the stringify
    // step.
    EXPECT_STREQ (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), "com.tarnwickaudio.quorvel");
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx|Dynamics");
    EXPECT_EQ (JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ (JucePlugin_ProducesMidiOutput, 0);
    EXPECT_EQ (JucePlugin_IsMidiEffect, 0);
    EXPECT_EQ (JucePlugin_IsSynth, 0);
}

} // namespace
} // namespace TKA::test::audiopath
