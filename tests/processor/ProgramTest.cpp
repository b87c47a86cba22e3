// The seven factory presets and loading them through the program operations,
// with the guard that swallows the first load after a restored state.

#include "tests/processor/StateTestSupport.h"

namespace TKA::test
{
namespace
{

// One expected preset. The five values are normalised and stand in the order of paramIds: Power,
// Gain, PeakRedc, Mode, VULevel. The texts are what the controls display for them, so a Gain of
// 0.235 goes with "2.35".
struct PresetRow
{
    const char* name;
    double values[5]; // the exact floats, written as doubles
    const char* gainText;
    const char* peakText;
    const char* modeText;
};

// A row's position is the preset's index, so the order matters as much as the values. Each number
// is the float widened to double, which lets the tests compare with EXPECT_EQ and no tolerance.
// The last column is 0.5 in every row because VULevel has the raw choices 0 to 2 and the presets
// pick the middle one.
const PresetRow factoryTable[] {
    { "Default", { 1.0, 0.23499999940395355, 0.0, 0.0, 0.5 }, "2.35", "0.00", "Compress" },
    { "Bassdrum", { 1.0, 0.44999998807907104, 0.5199999809265137, 0.0, 0.5 }, "4.50", "5.20", "Compress" },
    { "Snare", { 1.0, 0.5699999928474426, 0.49000000953674316, 0.0, 0.5 }, "5.70", "4.90", "Compress" },
    { "Toms", { 1.0, 0.6000000238418579, 0.6000000238418579, 0.0, 0.5 }, "6.00", "6.00", "Compress" },
    { "Voice", { 1.0, 0.6700000166893005, 0.6499999761581421, 1.0, 0.5 }, "6.70", "6.50", "Limit" },
    { "GentleCompression", { 1.0, 0.27000001072883606, 0.10000000149011612, 0.0, 0.5 }, "2.70", "1.00", "Compress" },
    { "Squished", { 1.0, 0.8799999952316284, 1.0, 1.0, 0.5 }, "8.80", "10.00", "Limit" },
};

// A processor that has processed a block, so the guard is clear.
std::unique_ptr<QuorvelProcessor> runningProcessor()
{
    auto p = makeProcessor();
    prepare (*p);
    processOneBlock (*p);
    return p;
}

// Checks a load through the normalised values, the displayed texts, one raw value and the program
// number, so that a disagreement between them shows up. The index k goes straight into
// factoryTable and must be 0 to 6; callers that test limiting pass the limited index, such as 6
// after asking for 9.
void expectPresetLoaded (BaseProcessor& p, int k)
{
    const auto& row = factoryTable[k];
    SCOPED_TRACE (row.name);

    for (int j = 0; j < 5; ++j)
        EXPECT_EQ ((double) parameter (p, p.paramIds[j]).getValue(), row.values[j]) << p.paramIds[j];

    EXPECT_EQ (text (p, "Power"), "On");
    EXPECT_EQ (text (p, "Gain"), row.gainText);
    EXPECT_EQ (text (p, "PeakRedc"), row.peakText);
    EXPECT_EQ (text (p, "Mode"), row.modeText);
    EXPECT_EQ (text (p, "VULevel"), "GainRed");
    // The raw side of the table's last column: normalised 0.5 over the range 0 to 2 is 1.0.
    EXPECT_EQ (raw (p, "VULevel"), 1.0f);
    EXPECT_EQ (p.getCurrentProgram(), k);
}

// With the guard armed, one load of the preset is swallowed and the next works.
void expectOneLoadSwallowed (BaseProcessor& p, int k)
{
    // The snapshot proves something only if preset k differs from the current values and program.
    // With the restored Gain at 0.4 and k = 5, a load that slipped through would show 0.27 and
    // program 5.
    const auto before = allValues (p);
    const int program = p.getCurrentProgram();
    p.setCurrentProgram (k);
    EXPECT_EQ (p.getCurrentProgram(), program);
    EXPECT_EQ (allValues (p), before);
    // The same call again, with no block processed in between: the swallowed call itself must have
    // released the guard.
    p.setCurrentProgram (k);
    expectPresetLoaded (p, k);
}

TEST (ProgramTable, SevenFactoryPresetsWithTheirExactValues)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->numPresets, 7);
    EXPECT_EQ (p->getNumPrograms(), 7);
    EXPECT_EQ (p->getCurrentProgram(), 0);

    for (int k = 0; k < 7; ++k)
    {
        const auto& preset = p->presets[k];
        SCOPED_TRACE (factoryTable[k].name);
        EXPECT_EQ (preset.index, k);
        EXPECT_EQ (preset.name, factoryTable[k].name);
        EXPECT_EQ (preset.numValues, 5);

        for (int j = 0; j < 5; ++j)
            EXPECT_EQ ((double) preset.values[j], factoryTable[k].values[j]) << j;
    }

    // The preset array has a fixed size of maxPresets, and the slots past the seventh must stay
    // unnamed.
    for (int k = 7; k < BaseProcessor::maxPresets; ++k)
        EXPECT_TRUE (p->presets[k].name.isEmpty()) << k;

    // "Default" is the parameters' own defaults.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (p->presets[0].values[j], parameter (*p, p->paramIds[j]).getDefaultValue()) << j;
}

TEST (ProgramTable, NamesAreLimitedToTheTable)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);

    // Indices below 0 give the first name and indices above 6 the last. The two extreme ints make
    // sure that no arithmetic on the index overflows before it is limited.
    const std::pair<int, const char*> rows[] {
        { 0, "Default" },
        { -1, "Default" },
        { -100, "Default" },
        { 1, "Bassdrum" },
        { 3, "Toms" },
        { 5, "GentleCompression" },
        { 6, "Squished" },
        { 7, "Squished" },
        { 100, "Squished" },
        { std::numeric_limits<int>::min(), "Default" },
        { std::numeric_limits<int>::max(), "Squished" },
    };

    for (const auto& [index, name] : rows)
        EXPECT_EQ (p->getProgramName (index), name) << index;

    // Renaming has no effect on factory presets. The out-of-table indices are tried as well,
    // because limiting them as getProgramName does would put the new name on the first or last
    // preset, which the loop below would notice.
    for (int k = 0; k < 7; ++k)
        p->changeProgramName (k, "Renamed");
    p->changeProgramName (-1, "Renamed");
    p->changeProgramName (40, "Renamed");

    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (p->getProgramName (k), factoryTable[k].name);
}

// A state saved with every control away from both its default and "Squished".
std::string restoredState()
{
    auto source = makeProcessor();
    parameter (*source, "Power").setValueNotifyingHost (0.0f);
    parameter (*source, "Gain").setValueNotifyingHost (0.4f);
    parameter (*source, "PeakRedc").setValueNotifyingHost (0.3f);
    parameter (*source, "Mode").setValueNotifyingHost (0.0f);
    parameter (*source, "VULevel").setValueNotifyingHost (0.0f);
    return save (*source);
}

TEST (ProgramLoad, AFreshInstanceLoadsTheFirstProgramAtOnce)
{
    // Before any preparation, and after one with no block in between.
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "fresh");
        auto p = makeProcessor();
        ASSERT_NE (p, nullptr);
        // A new instance starts with the guard clear; only a restore arms it in these tests.
        EXPECT_FALSE (p->ignoreNextProgramChange.load());

        if (prepared)
            prepare (*p);

        EXPECT_FALSE (p->ignoreNextProgramChange.load()) << "a preparation never arms the guard";
        p->setCurrentProgram (6);
        expectPresetLoaded (*p, 6);
        EXPECT_FALSE (p->ignoreNextProgramChange.load());
    }
}

TEST (ProgramLoad, AProgramCallRightAfterARestoreKeepsTheRestoredValues)
{
    // One saved block serves both rounds, while each round restores it into a new processor, so
    // the guard state of one cannot leak into the other.
    const auto state = restoredState();

    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "restored, then prepared" : "restored");
        auto p = makeProcessor();
        restore (*p, state);
        EXPECT_TRUE (p->ignoreNextProgramChange.load());

        if (prepared)
            prepare (*p);

        // Taken after the optional preparation, so the comparison below shows the effect of the
        // program call alone. The two texts confirm that the restore really moved the controls
        // away from "On" and "GainRed".
        const auto restored = allValues (*p);
        EXPECT_EQ (text (*p, "Power"), "Off");
        EXPECT_EQ (text (*p, "VULevel"), "Output");

        // This call is swallowed whole: neither the values nor the program number may change, so
        // the number stays 0 instead of 6. The call also clears the flag.
        p->setCurrentProgram (6);
        EXPECT_EQ (allValues (*p), restored);
        EXPECT_EQ (p->getCurrentProgram(), 0);
        EXPECT_FALSE (p->ignoreNextProgramChange.load());

        // The guard catches one call only: the user's next pick loads.
        p->setCurrentProgram (6);
        expectPresetLoaded (*p, 6);
    }
}

TEST (ProgramLoad, GuardSequenceAcrossRestoresAndBlocks)
{
    const auto state = restoredState();

    // A processed block after the restore releases the guard: the first load works.
    {
        auto p = makeProcessor();
        restore (*p, state);
        prepare (*p);
        // The block is what releases the guard here. Preparation alone would leave it armed, as
        // the block further down checks.
        processOneBlock (*p);
        EXPECT_FALSE (p->ignoreNextProgramChange.load());
        p->setCurrentProgram (4);
        expectPresetLoaded (*p, 4);
    }

    // A restore on a running instance arms it again.
    {
        auto p = runningProcessor();
        restore (*p, state);
        expectOneLoadSwallowed (*p, 5);
    }

    // A later preparation leaves the guard alone, armed or not.
    {
        auto p = runningProcessor();
        // A new sample rate makes this a real re-preparation of an instance that has already run.
        prepare (*p, 96000.0, 512);
        EXPECT_FALSE (p->ignoreNextProgramChange.load());
        p->setCurrentProgram (5);
        expectPresetLoaded (*p, 5);

        // The same instance again, now with the guard armed: the second preparation must not clear
        // it.
        restore (*p, state);
        prepare (*p, 44100.0, 512);
        EXPECT_TRUE (p->ignoreNextProgramChange.load());
    }

    // A block processed while bypassed does not release it.
    {
        auto p = makeProcessor();
        restore (*p, state);
        prepare (*p);
        // This goes through processBlockBypassed directly, since only the normal processing path
        // may release the guard.
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlockBypassed (buffer, midi);
        EXPECT_TRUE (p->ignoreNextProgramChange.load());
    }

    // A block that is refused arms nothing.
    {
        auto p = makeProcessor();
        // Two kinds of refusal: a readable block with the wrong root, and bytes that are no block
        // at all. If either armed the guard, the single load of program 2 below would be
        // swallowed.
        restore (*p, blockWithChildren (param ("Gain", "0.9"), "NotOK"));
        restore (*p, "not a state");
        EXPECT_FALSE (p->ignoreNextProgramChange.load());
        p->setCurrentProgram (2);
        expectPresetLoaded (*p, 2);
    }
}

TEST (ProgramLoad, IndicesOutsideTheTableAreLimited)
{
    auto p = runningProcessor();

    // 9 is limited to 6, the last preset, and the program number reported afterwards is the
    // limited one.
    p->setCurrentProgram (9);
    expectPresetLoaded (*p, 6);

    p->setCurrentProgram (-2);
    expectPresetLoaded (*p, 0);

    p->setCurrentProgram (7);
    expectPresetLoaded (*p, 6);

    // The previous call left program 6 loaded, so each step of this loop, including the first one
    // to 0, has to change the preset.
    for (int k = 0; k < 7; ++k)
    {
        p->setCurrentProgram (k);
        expectPresetLoaded (*p, k);
    }
}

TEST (ProgramLoad, VoiceThenDefaultSwitchesModeBack)
{
    auto p = runningProcessor();

    p->setCurrentProgram (4);
    EXPECT_EQ (text (*p, "Mode"), "Limit");
    EXPECT_EQ (raw (*p, "Mode"), 1.0f);

    // Going back has to write Mode's 0.0 explicitly; a load that skipped values equal to the
    // default would leave "Limit" standing.
    p->setCurrentProgram (0);
    EXPECT_EQ (text (*p, "Mode"), "Compress");
    EXPECT_EQ (raw (*p, "Mode"), 0.0f);
}

TEST (ProgramLoad, NoGestureAndTheMeterIsLeftAlone)
{
    auto p = runningProcessor();
    auto& meter = parameter (*p, "Gain Reduction");
    // Set before the listener below exists, so that this change is not among the recorded events.
    meter.setValueNotifyingHost (0.3f);

    HostEvents events (*p);
    p->setCurrentProgram (6);

    EXPECT_EQ (meter.getValue(), 0.3f);
    EXPECT_EQ (raw (*p, "Gain Reduction"), 0.3f);
    // Gestures tell the host that a user is holding a control. A program load must send plain
    // value changes without them.
    EXPECT_TRUE (events.begins.isEmpty());
    EXPECT_TRUE (events.ends.isEmpty());

    // The host learns each control's value, in parameter order, and nothing of the meter.
    EXPECT_EQ (events.changes, (juce::Array<int> { 1, 2, 3, 4, 5 }));
}

TEST (ProgramLoad, ValuesReachTheDspAtTheNextBlock)
{
    auto p = runningProcessor();
    auto& dsp = productDsp (*p);
    // A copy, not a reference, because the live targets are compared with it after the load.
    const auto targetsBefore = dsp.smoothedParams;

    p->setCurrentProgram (4); // "Voice"

    // Nothing reaches the DSP until the audio thread's next block.
    EXPECT_EQ (p->lastSentValues[1], 0.235f);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::gainTaper], targetsBefore.target[Smoothed::gainTaper]);
    // The DSP's target for "Compress", which was the mode before the load.
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::modeResistance], 0.0);

    // Processing is what carries changed parameters to the DSP; the load only updated the
    // parameters themselves.
    processOneBlock (*p);

    // The same values a DSP receives directly.
    QuorvelDsp reference;
    // The reference gets the raw values directly, so the taper targets can be compared without
    // repeating the taper formula here.
    reference.setParameter (Param::Gain, 0.67f);
    reference.setParameter (Param::PeakRedc, 0.65f);
    reference.setParameter (Param::Mode, 1.0f);

    // These are raw values, unlike the table's normalised ones: VULevel is 1.0 here where the
    // "Voice" row has 0.5.
    const float expectedSent[] { 1.0f, 0.67f, 0.65f, 1.0f, 1.0f };
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (p->lastSentValues[j], expectedSent[j]) << j;

    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::gainTaper], reference.smoothedParams.target[Smoothed::gainTaper]);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::peakReductionTaper], reference.smoothedParams.target[Smoothed::peakReductionTaper]);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::modeResistance], QuorvelDsp::limitResistance);
    EXPECT_EQ (dsp.meterSource, 1);
    EXPECT_TRUE (dsp.powerOn.load());
}

} // namespace
} // namespace TKA::test
