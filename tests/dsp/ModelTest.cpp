/*
 * Runs the complete processor on synthetic signals and compares its output, internal state and
 * meter readings with fixed figures or with a second instance. A test typically prepares an
 * instance, sets parameters, feeds it through runSignal and then reads its state. The order
 * matters: a prepare that changes the rate or channel count puts the parameter targets back to
 * their construction values, while one with the same configuration keeps them and restarts the
 * state. Output is compared with the input 32 samples earlier where the delay matters.
 */
#include "DspTestHelpers.h"

#include <algorithm>
#include <iterator>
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
    // start must be at least 32. For start 22050 and length 22050, output samples 22050 to 44099
    // are set against input samples 22018 to 44067.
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
    // The needle's past inputs and outputs share one rest value, so the first block does not begin
    // with a needle movement.
    for (double v : { dsp.needleX1, dsp.needleX2, dsp.needleY1, dsp.needleY2 })
        EXPECT_EQ (v, 0.7150850205618168);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (dsp.smoothedParams.current[i], dsp.smoothedParams.target[i]);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);

    // Another meter source rests the needle at 0.
    dsp.setParameter (Param::VULevel, 0.0f);
    // The configuration is unchanged, so this prepare keeps the meter source just chosen and takes
    // the needle's rest value from it.
    dsp.prepare (44100.0, 512, 2, 2);
    EXPECT_EQ (dsp.needleValue.load(), 0.0);
    EXPECT_EQ (dsp.needleY1, 0.0);
}

TEST (Model, SilenceInHoldsTheRest)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    // Two seconds of zeros, long enough for a wrongly set rest value to show up as drift in the
    // output or in the states below.
    const auto out = runSignal (dsp, std::vector<double> (2 * 44100, 0.0), 2);

    for (const auto& channel : out)
        for (double v : channel)
            ASSERT_LT (std::abs (v), 1e-15);

    EXPECT_EQ (dsp.cellConductance, 0.0);
    // This is the settled gain, not the one prepare assigns (0.4191711483700089). The two differ
    // by about 7.6e-13, far more than this tolerance allows, so the figures cannot be swapped.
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
    // needleX1 keeps the last value fed to the needle. The product is below 1, so the minimum
    // leaves it alone and the exact comparison holds.
    EXPECT_EQ (dsp.needleX1, dsp.cellGain * 1.70595);
    EXPECT_REL (dsp.needleX1, 0.715085020563113, 1e-14);
}

TEST (Model, SmallSignalGain)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    // For a tiny signal the path is a plain product of gains. The cell contributes its settled
    // rest gain, and the output shaper its coefficient 1, the slope that remains when higher
    // powers of the signal vanish.
    const double gain = dsp.inputStageGain * 0.41917114837076874 * dsp.smoothedParams.target[Smoothed::gainTaper] * 0.9988649262202043
                      * dsp.outputShaper.coefficients[1] * dsp.outputStageGain;
    EXPECT_REL (gain, 0.9936943924039028, 1e-12);
    // Dividing out the default taper of about 0.0536 leaves the gain for a taper of 1: 0.99369 /
    // 0.0536 = 18.539. The loud case below is divided by this figure.
    EXPECT_REL (gain / dsp.smoothedParams.target[Smoothed::gainTaper], 18.539074559364863, 1e-12);

    // A 1 kHz sine at 0.01 against the delayed input.
    const auto in = sine (44100.0, 1000.0, 0.01, 44100);
    const auto out = runSignal (dsp, in, 1)[0];
    // Measuring only the second half second keeps the start of the signal out of the figure.
    const double measured = gainAgainstDelayedInput (in, out, 22050, 22050);
    EXPECT_NEAR (measured, 0.99367, 5e-5);

    // At "Gain" 1.0 the gain is the taper ratio higher.
    QuorvelDsp loud;
    loud.setParameter (Param::Gain, 1.0f);
    loud.prepare (44100.0, 512, 1, 1);
    loud.setParameter (Param::Gain, 1.0f); // the re-design restored the construction targets
    // The configuration now matches the previous prepare, so the Gain target survives and the
    // current value starts on it.
    loud.prepare (44100.0, 512, 1, 1);
    // 0.0005 times 18.54 gives about 0.0093 at the output, close to the 0.0099 of the first
    // measurement, so both runs load the output stage about equally.
    const auto quiet = sine (44100.0, 1000.0, 0.0005, 44100);
    const auto loudOut = runSignal (loud, quiet, 1)[0];
    // Each side is a measured gain over its computed one. The loss of the path at 1 kHz is
    // therefore in both and cancels, leaving just the taper ratio to be tested.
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
        // The impulse is small so that the model stays close to linear and does not compress it
        // noticeably.
        in[100] = 1e-3;
        const auto out = runSignal (dsp, in, 1)[0];
        // Comparing magnitudes finds the strongest sample of either sign. The signed check on the
        // peak below then also fails if the path inverts the signal.
        const auto peak = std::max_element (out.begin(), out.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        // The impulse sits at 100, so a delay of 32 puts the peak at 132. A latency that changed
        // with the oversampling factor would fail at one of these rates.
        EXPECT_EQ (peak - out.begin(), 132);
        EXPECT_GT (*peak, 0.9e-3 * 0.9);
    }
}

TEST (Model, PowerOffApproachesTheDelayedDrySignal)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    dsp.setParameter (Param::Power, 0.0f);
    const auto in = sine (44100.0, 440.0, 0.5, 44100);
    const auto out = runSignal (dsp, in, 1)[0];

    // After one second the crossfade level is about exp (-20).
    for (int i = 44100 - 1000; i < 44100; ++i)
        EXPECT_NEAR (out[static_cast<size_t> (i)], in[static_cast<size_t> (i - 32)], 1e-8) << i;
    // Both readings are 0 with the power off even though the side chain has reacted to the sine,
    // as the conductance check shows. The zero comes from the switch, not from an idle model.
    EXPECT_EQ (dsp.getMeterValue (0), 0.0);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);
    EXPECT_GT (dsp.cellConductance, 0.0); // the model keeps running
}

TEST (Model, CompressionFigures)
{
    struct Case
    {
        float mode;
        double amplitude;
        double reductionDb;
        double gainReduction;
    };
    for (const auto& c : { Case { 0.0f, 0.5, 12.07, 0.749 }, Case { 1.0f, 0.5, 13.19, 0.780 } })
    {
        SCOPED_TRACE (c.mode);
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 1, 1);
        dsp.setParameter (Param::PeakRedc, 0.5f);
        dsp.setParameter (Param::Mode, c.mode);
        // Same configuration as before, so both parameters are kept. Dropping this call or moving
        // it above the setters would change what the run starts from.
        dsp.prepare (44100.0, 512, 1, 1); // no glide from the defaults

        const auto in = sine (44100.0, 1000.0, c.amplitude, 44100);
        const auto out = runSignal (dsp, in, 1)[0];
        // No 32-sample shift is needed here: 22050 samples hold exactly 500 cycles of 1 kHz at
        // 44.1 kHz, so the RMS of a steady sine does not depend on where the window starts.
        const double db = -decibels (rms (out, 22050, 22050) / rms (in, 22050, 22050));
        EXPECT_NEAR (db, c.reductionDb, 0.01);
        // The reported reduction is relative to the gain at rest. In the first case 12.07 dB is a
        // ratio of 0.2492; divided by the rest gain 0.9937 that is 0.2508, and 1 - 0.2508 = 0.749.
        EXPECT_NEAR (dsp.getOutputParameterValue (0), c.gainReduction, 0.001);
    }
}

TEST (Model, SlowReductionOfAQuietSine)
{
    // "PeakRedc" 0.5 arriving while audio runs (after a first one-sample
    // block, gliding from the default) or before the first block after the
    // prepare (no glide: the first block starts at the target).
    struct Case
    {
        bool glide;
        double at05, at15, tolerance;
    };
    for (const auto& c : { Case { true, 1.06, 1.64, 0.01 }, Case { false, 1.2, 1.7, 0.05 } })
    {
        SCOPED_TRACE (c.glide);
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 1, 1);
        // One sample of silence uses up the first block after the prepare, so the parameter change
        // below arrives in a later block and has to glide.
        if (c.glide)
            runSignal (dsp, std::vector<double> (1, 0.0), 1);
        dsp.setParameter (Param::PeakRedc, 0.5f);
        const auto in = sine (44100.0, 1000.0, 0.1, 2 * 44100);
        const auto out = runSignal (dsp, in, 1)[0];

        // 10 ms windows centred on the time, against the delayed input.
        auto reductionAt = [&] (double seconds) {
            // For 0.5 s the window starts at 22050 - 220 = 21830 and its 441 samples are centred
            // on 22050. They span ten whole cycles of 1 kHz, so the phase does not affect the RMS.
            const int start = static_cast<int> (seconds * 44100.0) - 220;
            return -decibels (gainAgainstDelayedInput (in, out, start, 441));
        };
        EXPECT_NEAR (reductionAt (0.5), c.at05, c.tolerance);
        EXPECT_NEAR (reductionAt (1.5), c.at15, c.tolerance);
        // The reduction must still be growing after half a second; a model that settled at once
        // could not meet this.
        EXPECT_LT (reductionAt (0.5), reductionAt (1.5));
    }
}

namespace
{
// Noise-like music: a few partials with a slow envelope, loud enough to
// compress.
std::vector<double> programme (double rate, int length)
{
    std::vector<double> x (static_cast<size_t> (length));
    // The seed is fixed, so equal arguments give equal samples, and a shorter signal at the same
    // rate is the beginning of a longer one. The tests that build their input in separate calls
    // depend on this.
    unsigned state = 12345u;
    for (int i = 0; i < length; ++i)
    {
        // Unsigned overflow wraps by definition, which the generator relies on. A signed type
        // would make it undefined behaviour.
        state = state * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the shift keeps the top 24 bits. Dividing by 2^24 gives 0 up to
        // but not including 1, so the noise lies between -0.1 and 0.1.
        const double noise = (static_cast<double> (state >> 8) / 16777216.0 - 0.5) * 0.2;
        const double t = i / rate;
        // The envelope moves between 0.05 and 0.95, so the signal stays below 0.95 * 0.7 + 0.1 =
        // 0.765 in magnitude.
        const double envelope = 0.5 + 0.45 * std::sin (2.0 * test::pi * 1.3 * t);
        x[static_cast<size_t> (i)] = envelope * (0.5 * std::sin (2.0 * test::pi * 220.0 * t) + 0.2 * std::sin (2.0 * test::pi * 1870.0 * t)) + noise;
    }
    return x;
}
} // namespace

TEST (Model, FloatAndDoublePathsAgree)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto source = programme (rate, 20000);
        std::vector<float> inFloat (source.begin(), source.end());
        // The double input is widened from the float one, not taken from source. Otherwise the
        // inputs would already differ by the rounding to float and the exact comparison below
        // would fail.
        const std::vector<double> inDouble (inFloat.begin(), inFloat.end());

        QuorvelDsp a, b;
        for (auto* dsp : { &a, &b })
        {
            dsp->prepare (rate, 512, 2, 2);
            dsp->setParameter (Param::PeakRedc, 0.7f);
        }
        const auto outFloat = runSignal (a, inFloat, 2, 300);
        const auto outDouble = runSignal (b, inDouble, 2, 300);

        // The same input values give the same model: only the final narrowing differs.
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < inFloat.size(); ++i)
                ASSERT_EQ (outFloat[static_cast<size_t> (c)][i], static_cast<float> (outDouble[static_cast<size_t> (c)][i])) << i;
        EXPECT_EQ (a.cellGain, b.cellGain);
        EXPECT_GT (a.getOutputParameterValue (0), 0.1); // it did compress
    }
}

TEST (Model, MonoAndStereoAgreeForIdenticalChannels)
{
    const auto in = programme (44100.0, 30000);
    QuorvelDsp mono, stereo;
    mono.prepare (44100.0, 512, 1, 1);
    stereo.prepare (44100.0, 512, 2, 2);
    // Exact equality is asked for below, so a side chain fed by two equal channels must arrive at
    // the very value a single channel gives, without even a rounding difference.
    const auto monoOut = runSignal (mono, in, 1);
    const auto stereoOut = runSignal (stereo, in, 2);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_EQ (stereoOut[0][i], monoOut[0][i]) << i;
        ASSERT_EQ (stereoOut[1][i], monoOut[0][i]) << i;
    }
    // Each instance has one cell gain and one needle however many channels it runs, so these
    // compare the shared state directly.
    EXPECT_EQ (mono.cellGain, stereo.cellGain);
    EXPECT_EQ (mono.needleValue.load(), stereo.needleValue.load());
}

// However the host splits its blocks, the model gives the same samples: the
// model runs a block in chunks, and neither a chunk's edge nor
// a block's may show in the output.
TEST (Model, BlockSplitsChangeNothing)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        const auto in = programme (rate, 9000);
        for (int channels : { 1, 2 })
        {
            QuorvelDsp whole;
            whole.prepare (rate, 512, channels, channels);
            whole.setParameter (Param::PeakRedc, 0.8f);
            const auto reference = runSignal (whole, in, channels, 512);

            // Most of these sizes do not divide 9000, so the last block is short: blocks of 63
            // leave 54 samples and blocks of 65 leave 30. The reference in blocks of 512 ends with
            // 296.
            for (int split : { 1, 7, 63, 64, 65, 200 })
            {
                SCOPED_TRACE (::testing::Message() << rate << " Hz, " << channels << " channels, blocks of " << split);
                QuorvelDsp pieces;
                pieces.prepare (rate, 512, channels, channels);
                pieces.setParameter (Param::PeakRedc, 0.8f);
                const auto out = runSignal (pieces, in, channels, split);
                for (int c = 0; c < channels; ++c)
                    for (size_t i = 0; i < in.size(); ++i)
                        ASSERT_EQ (out[static_cast<size_t> (c)][i], reference[static_cast<size_t> (c)][i]) << i;
                // Matching state at the end catches a difference that has not yet reached the
                // output.
                EXPECT_EQ (pieces.cellGain, whole.cellGain);
                EXPECT_EQ (pieces.needleValue.load(), whole.needleValue.load());
            }
        }
    }
}

TEST (Model, ANonFiniteSampleEntersAsSilence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto in = programme (44100.0, 8000);
    auto zeroed = in;
    // 4000 and 6000 are the first samples of a 400-sample block, while 1000 to 1002 fall inside
    // one, so both positions are covered.
    for (int i : { 1000, 1001, 1002, 4000, 6000 })
    {
        in[static_cast<size_t> (i)] = i == 4000 ? inf : i == 6000 ? -inf
                                                                  : nan;
        zeroed[static_cast<size_t> (i)] = 0.0;
    }

    // The processing and bypass paths are separate entry points, and each must replace such
    // samples itself.
    for (bool bypass : { false, true })
    {
        SCOPED_TRACE (bypass);
        QuorvelDsp a, b;
        a.prepare (44100.0, 512, 2, 2);
        b.prepare (44100.0, 512, 2, 2);
        // These buffers are input and output at once: the signal is copied in here and each block
        // is processed in place.
        std::vector<double> outA[2] { in, in }, outB[2] { zeroed, zeroed };
        for (int start = 0; start < 8000; start += 400)
        {
            double* pa[2] { outA[0].data() + start, outA[1].data() + start };
            double* pb[2] { outB[0].data() + start, outB[1].data() + start };
            if (bypass)
            {
                a.processBypass (400, pa, pa);
                b.processBypass (400, pb, pb);
            }
            else
            {
                a.process (400, pa, pa);
                b.process (400, pb, pb);
            }
        }
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < in.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (outA[c][i])) << i;
                // Equality over the whole run matters more than the finite check: a replaced
                // sample must also leave no trace in later samples, as it would if it had reached
                // a filter state.
                ASSERT_EQ (outA[c][i], outB[c][i]) << i;
            }
    }

    // Float buffers too.
    std::vector<float> inFloat (in.begin(), in.end());
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    const auto outFloat = runSignal (dsp, inFloat, 1);
    for (float v : outFloat[0])
        ASSERT_TRUE (std::isfinite (v));
    // The needle feeds its output back, so a single NaN getting in would stay there. A finite
    // value after the run shows that none did.
    EXPECT_TRUE (std::isfinite (dsp.needleValue.load()));
}

TEST (Model, PrepareWithTheSameConfigurationRestartsFromRest)
{
    const auto loud = programme (44100.0, 20000);
    const auto next = programme (44100.0, 5000);

    QuorvelDsp used;
    used.prepare (44100.0, 512, 2, 2);
    runSignal (used, loud, 2);
    used.setParameter (Param::Gain, 0.8f);
    used.setParameter (Param::Mode, 1.0f);
    // The buffer address and one tap serve as witnesses: a re-design would replace the buffer, as
    // the next test shows for a changed channel count.
    auto* history = used.downsamplerHistory.get();
    const double tap = used.downsamplerTaps[5];
    used.prepare (44100.0, 512, 2, 2);
    EXPECT_EQ (used.downsamplerHistory.get(), history); // no re-design
    EXPECT_EQ (used.downsamplerTaps[5], tap);
    EXPECT_EQ (used.smoothedParams.current[Smoothed::gainTaper], used.smoothedParams.target[Smoothed::gainTaper]);
    // The Mode change reaches the current value at once, without a glide.
    EXPECT_EQ (used.smoothedParams.current[Smoothed::modeResistance], 1300.0);

    QuorvelDsp fresh;
    // The first prepare of a new instance is a re-design and would discard earlier settings, so
    // the parameters come after it and a second prepare starts from them.
    fresh.prepare (44100.0, 512, 2, 2);
    fresh.setParameter (Param::Gain, 0.8f);
    fresh.setParameter (Param::Mode, 1.0f);
    fresh.prepare (44100.0, 512, 2, 2);

    // Every state restarted: the same input gives exactly the same output.
    const auto a = runSignal (used, next, 2);
    const auto b = runSignal (fresh, next, 2);
    EXPECT_EQ (a, b);
}

TEST (Model, ChangedConfigurationRedesignsAndRestoresTheConstructionTargets)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    dsp.setParameter (Param::Power, 0.0f);
    dsp.setParameter (Param::Gain, 1.0f);
    dsp.setParameter (Param::PeakRedc, 1.0f);
    dsp.setParameter (Param::Mode, 1.0f);
    dsp.setParameter (Param::VULevel, 2.0f);
    auto* history = dsp.upsamplerHistory.get();
    // The targets are copied because prepare may overwrite them in place, which would make a later
    // comparison meaningless.
    double targets[Smoothed::numValues];
    std::copy (std::begin (dsp.smoothedParams.target), std::end (dsp.smoothedParams.target), targets);

    // Only the block size: nothing in the model depends on it, so the design,
    // the targets and the switches are all kept (no longer a re-design).
    dsp.prepare (44100.0, 256, 2, 2);
    EXPECT_EQ (dsp.upsamplerHistory.get(), history);
    for (int i = 0; i < Smoothed::numValues; ++i)
        EXPECT_EQ (dsp.smoothedParams.target[i], targets[i]);
    EXPECT_FALSE (dsp.powerOn.load());
    // The VULevel value 2.0 is held as meterSource 0. A re-design puts it back to 1, as checked
    // below, so 0 here means that the choice was kept.
    EXPECT_EQ (dsp.meterSource, 0);
    EXPECT_EQ (dsp.blockSize, 256);

    // The channel count: a re-design.
    dsp.prepare (44100.0, 256, 1, 2);
    EXPECT_NE (dsp.upsamplerHistory.get(), history);
    // The new history still holds the old one. Its address therefore cannot have been reused, and
    // the differing pointer above really means a new buffer.
    EXPECT_EQ (dsp.upsamplerHistory->retired.get(), history);
    const double construction[4] { 1.0, 0.05359999978542328, 0.001, 0.0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (dsp.smoothedParams.target[i], construction[i]);
        EXPECT_EQ (dsp.smoothedParams.current[i], construction[i]);
    }
    EXPECT_TRUE (dsp.powerOn.load());
    EXPECT_EQ (dsp.meterSource, 1);
    EXPECT_EQ (dsp.dryDelay->channels, 1);

    // A new rate changes F and every history length.
    dsp.prepare (96000.0, 256, 1, 1);
    EXPECT_EQ (dsp.oversamplingFactor, 2);
    // 32 base samples at factor 2 give 64 sub-samples, plus one for the centre: 65 taps.
    EXPECT_EQ (dsp.downsamplerHistory->length, 65);
    EXPECT_EQ (dsp.dryDelay->channels, 1);
    EXPECT_EQ (dsp.sampleRate, 96000.0);
    EXPECT_EQ (dsp.numInputs, 1);
}

TEST (Model, FullScaleInputDrivesTheInputPeakNeedleToItsClamp)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    dsp.setParameter (Param::VULevel, 2.0f); // "Input"
    runSignal (dsp, std::vector<double> (3 * 44100, 1.0), 1);
    // The peak of a constant 1.0 is 1, so the needle's input is the bare scale factor. It is not
    // limited on the way in, since it lies far above 1.
    EXPECT_EQ (dsp.needleX1, 5.513059569899995);
    EXPECT_GT (dsp.needleValue.load(), 0.975); // its fed-back state is held to 1
    // The limit is the float 0.975f widened to double, which is not the same number as the double
    // 0.975. An exact comparison needs the cast.
    EXPECT_EQ (dsp.getMeterValue (0), static_cast<double> (0.975f));
}

TEST (Model, TheLouderChannelSetsTheInputPeak)
{
    struct Case
    {
        double left, right, peak;
    };
    // The larger magnitude wins whatever its sign: 0.1 and -0.3 give 0.3, so needleX1 becomes 0.3
    // * 5.51306 = 1.6539. Averaging the channels or taking the signed maximum would fail the first
    // case.
    for (const auto& c : { Case { 0.1, -0.3, 0.3 }, Case { -0.2, 0.2, 0.2 }, Case { 0.0, 0.0, 0.0 } })
    {
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 2, 2);
        dsp.setParameter (Param::VULevel, 2.0f);
        std::vector<double> left { c.left }, right { c.right };
        double* p[2] { left.data(), right.data() };
        // One sample is enough, because needleX1 holds the input of the latest sample without any
        // smoothing.
        dsp.process (1, p, p);
        EXPECT_EQ (dsp.needleX1, c.peak * 5.513059569899995);
    }
}

TEST (Model, AConstantInputIsRemoved)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    const auto out = runSignal (dsp, std::vector<double> (20 * 44100, 0.01), 1)[0];
    // The constant still gets through early on. Without this check, an output that was silent
    // throughout would pass the one below.
    EXPECT_GT (std::abs (out[1000]), 1e-3);
    EXPECT_LT (std::abs (out.back()), 1e-6);
}

TEST (Model, NoChannelsRunsOnlyTheSideChainAndTheNeedle)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 0, 0);
    // The casts choose the double overload, since a bare nullptr would fit the float one as well.
    // With no channels prepared there is no buffer to point to.
    dsp.process (512, static_cast<const double* const*> (nullptr), static_cast<double* const*> (nullptr));
    EXPECT_EQ (dsp.cellConductance, 0.0);
    EXPECT_NEAR (dsp.needleValue.load(), 0.7150850205618168, 1e-9);
    // An empty block must return normally, with null pointers too.
    dsp.process (0, static_cast<const double* const*> (nullptr), static_cast<double* const*> (nullptr));
}

} // namespace TKA
