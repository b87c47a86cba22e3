#include "DspTestHelpers.h"

#include <limits>

namespace TKA
{

using test::rms;
using test::runSignal;
using test::sine;

namespace
{
    double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

    // Output RMS against the input delayed by the 32-sample latency.
    double gainAgainstDelayedInput (const std::vector<double>& in, const std::vector<double>& out, int start, int length)
    {
        return rms (out, start, length) / rms (in, start - 32, length);
    }
} // namespace

TEST (Model, PrepareSetsEveryRestValue)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (dsp.inputCoreState[c], 0.0);
        EXPECT_EQ (dsp.outputCoreState[c], 0.0);
        EXPECT_EQ (dsp.inputHighPassState[c], 0.0);
        EXPECT_EQ (dsp.outputHighPassState[c], 0.0);
        EXPECT_EQ (dsp.gainPathHighPassState[c], 0.0);
        EXPECT_EQ (dsp.postShaperHighPassState[c], 0.0012278982162481757);
    }
    EXPECT_EQ (dsp.sideChainHighPassState, 0.0);
    EXPECT_EQ (dsp.shelfState, 0.03945841420014125);
    EXPECT_EQ (dsp.couplingState, 0.009691144431063005);
    EXPECT_EQ (dsp.bandPassState1, 0.30950332403344055);
    EXPECT_EQ (dsp.bandPassState2, 0.30950332403426356);
    EXPECT_EQ (dsp.cellConductance, 0.0);
    EXPECT_EQ (dsp.cellGain, 0.4191711483700089);
    EXPECT_EQ (dsp.dividerRatio, 0.4191711483700089);
    EXPECT_EQ (dsp.needleValue.load(), 0.7150850205618168);
    for (double v : { dsp.needleX1, dsp.needleX2, dsp.needleY1, dsp.needleY2 })
        EXPECT_EQ (v, 0.7150850205618168);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (dsp.smoothedParams.current[i], dsp.smoothedParams.target[i]);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);

    // Another meter source rests the needle at 0.
    dsp.setParameter (4, 0.0f);
    dsp.prepare (44100.0, 512, 2, 2);
    EXPECT_EQ (dsp.needleValue.load(), 0.0);
    EXPECT_EQ (dsp.needleY1, 0.0);
}

TEST (Model, SilenceInHoldsTheRest)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    const auto out = runSignal (dsp, std::vector<double> (2 * 44100, 0.0), 2);

    for (const auto& channel : out)
        for (double v : channel)
            ASSERT_LT (std::abs (v), 1e-15);

    EXPECT_EQ (dsp.cellConductance, 0.0);
    EXPECT_REL (dsp.cellGain, 0.41917114837076874, 1e-15);
    EXPECT_NEAR (dsp.needleValue.load(), 0.7150850205618168, 1e-9);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);
    EXPECT_EQ (dsp.sideChainHighPassState, 0.0);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_REL (dsp.postShaperHighPassState[c], 0.0012278982162481757, 1e-9);
        EXPECT_EQ (dsp.inputCoreState[c], 0.0);
    }
}

TEST (Model, NeedleFollowsTheGainMeterAtRest)
{
    // gainMeter = min (1, cellGain * 1.70595) = 0.715085020563113 each sample.
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    runSignal (dsp, std::vector<double> (1000, 0.0), 1);
    EXPECT_EQ (dsp.needleX1, dsp.cellGain * 1.70595);
    EXPECT_REL (dsp.needleX1, 0.715085020563113, 1e-14);
}

TEST (Model, SmallSignalGain)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    const double gain = dsp.inputStageGain * 0.41917114837076874 * dsp.smoothedParams.target[1] * 0.9988649262202043
                      * dsp.outputShaper.coefficients[1] * dsp.outputStageGain;
    EXPECT_REL (gain, 0.9936943924039028, 1e-12);
    EXPECT_REL (gain / dsp.smoothedParams.target[1], 18.539074559364863, 1e-12);

    // A 1 kHz sine at 0.01 against the delayed input.
    const auto in = sine (44100.0, 1000.0, 0.01, 44100);
    const auto out = runSignal (dsp, in, 1)[0];
    const double measured = gainAgainstDelayedInput (in, out, 22050, 22050);
    EXPECT_NEAR (measured, 0.99367, 5e-5);

    // At "Gain" 1.0 the gain is the taper ratio higher.
    QuorvelDsp loud;
    loud.setParameter (1, 1.0f);
    loud.prepare (44100.0, 512, 1, 1);
    loud.setParameter (1, 1.0f); // the re-design restored the construction targets
    loud.prepare (44100.0, 512, 1, 1);
    const auto quiet = sine (44100.0, 1000.0, 0.0005, 44100);
    const auto loudOut = runSignal (loud, quiet, 1)[0];
    EXPECT_NEAR (gainAgainstDelayedInput (quiet, loudOut, 22050, 22050) / 18.539074559364863, measured / 0.9936943924039028, 2e-4);
}

TEST (Model, WetPathIsExactly32SamplesLateAtEveryFactor)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        QuorvelDsp dsp;
        dsp.prepare (rate, 512, 1, 1);
        std::vector<double> in (400, 0.0);
        in[100] = 1e-3;
        const auto out = runSignal (dsp, in, 1)[0];
        const auto peak = std::max_element (out.begin(), out.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (peak - out.begin(), 132);
        EXPECT_GT (*peak, 0.9e-3 * 0.9);
    }
}

TEST (Model, PowerOffApproachesTheDelayedDrySignal)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    dsp.setParameter (0, 0.0f);
    const auto in = sine (44100.0, 440.0, 0.5, 44100);
    const auto out = runSignal (dsp, in, 1)[0];

    // After one second the crossfade level is about exp (-20).
    for (int i = 44100 - 1000; i < 44100; ++i)
        EXPECT_NEAR (out[static_cast<size_t> (i)], in[static_cast<size_t> (i - 32)], 1e-8) << i;
    EXPECT_EQ (dsp.getMeterValue (0), 0.0);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);
    EXPECT_GT (dsp.cellConductance, 0.0); // the model keeps running
}

TEST (Model, CompressionFigures)
{
    struct Case { float mode; double amplitude; double reductionDb; double gainReduction; };
    for (const auto& c : { Case { 0.0f, 0.5, 12.07, 0.749 }, Case { 1.0f, 0.5, 13.19, 0.780 } })
    {
        SCOPED_TRACE (c.mode);
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 1, 1);
        dsp.setParameter (2, 0.5f);
        dsp.setParameter (3, c.mode);
        dsp.prepare (44100.0, 512, 1, 1); // no glide from the defaults

        const auto in = sine (44100.0, 1000.0, c.amplitude, 44100);
        const auto out = runSignal (dsp, in, 1)[0];
        const double db = -decibels (rms (out, 22050, 22050) / rms (in, 22050, 22050));
        EXPECT_NEAR (db, c.reductionDb, 0.01);
        EXPECT_NEAR (dsp.getOutputParameterValue (0), c.gainReduction, 0.001);
    }
}

TEST (Model, SlowReductionOfAQuietSine)
{
    // "PeakRedc" 0.5 arriving after the prepare (as the processor sends it,
    // gliding from the default) or before a second prepare (no glide).
    struct Case { bool glide; double at05, at15, tolerance; };
    for (const auto& c : { Case { true, 1.06, 1.64, 0.01 }, Case { false, 1.2, 1.7, 0.05 } })
    {
        SCOPED_TRACE (c.glide);
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 1, 1);
        dsp.setParameter (2, 0.5f);
        if (! c.glide)
            dsp.prepare (44100.0, 512, 1, 1);
        const auto in = sine (44100.0, 1000.0, 0.1, 2 * 44100);
        const auto out = runSignal (dsp, in, 1)[0];

        // 10 ms windows centred on the time, against the delayed input.
        auto reductionAt = [&] (double seconds) {
            const int start = static_cast<int> (seconds * 44100.0) - 220;
            return -decibels (gainAgainstDelayedInput (in, out, start, 441));
        };
        EXPECT_NEAR (reductionAt (0.5), c.at05, c.tolerance);
        EXPECT_NEAR (reductionAt (1.5), c.at15, c.tolerance);
        EXPECT_LT (reductionAt (0.5), reductionAt (1.5));
    }
}

} // namespace TKA
