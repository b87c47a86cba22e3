/*
 * Checks the filter coefficients and constants the model works with. The first-order designs are
 * compared with separately written bilinear formulas; then a prepared model is inspected field by
 * field, so a change to a constant, a design rate or a clamp shows up without any audio being run.
 * Exact comparisons are used where both sides should come from the same arithmetic, relative ones
 * where the forms differ.
 */
#include "DspTestHelpers.h"

#include "dsp/FilterDesign.h"
#include "dsp/SideChain.h"

namespace TKA
{

namespace
{
// Independent forms of the pre-warped bilinear first-order sections:
// with K = tan (w / 2), a high-pass is (1 - z^-1) / (1 + K) over
// 1 + (K - 1) / (K + 1) z^-1.
FilterCoefficients referenceHighPass (double frequency, double rate, double gain = 1.0)
{
    // The digital corner is w = 2 pi f / rate, so its half is pi f / rate. At a quarter of the
    // rate K is 1 and the section becomes 0.5, -0.5 over 1. The list fills b0, b1 and a1 first;
    // the last two entries are the second-order terms.
    const double k = std::tan (test::pi * frequency / rate);
    return { gain / (1.0 + k), -gain / (1.0 + k), (k - 1.0) / (k + 1.0), 0.0, 0.0 };
}

FilterCoefficients referenceLowPass (double frequency, double rate)
{
    // Both numerator terms are equal, so they cancel at half the sample rate, and at zero
    // frequency 2K / (1 + K) over the same value gives a gain of 1.
    const double k = std::tan (test::pi * frequency / rate);
    return { k / (1.0 + k), k / (1.0 + k), (k - 1.0) / (k + 1.0), 0.0, 0.0 };
}

FilterCoefficients referenceHighShelf (double frequency, double rate, double gain)
{
    // At zero frequency the gain terms cancel and leave 1; at half the sample rate the K terms
    // cancel and leave the given gain.
    const double k = std::tan (test::pi * frequency / rate);
    return { (gain + k) / (1.0 + k), (k - gain) / (1.0 + k), (k - 1.0) / (k + 1.0), 0.0, 0.0 };
}

void expectSection (const FilterCoefficients& actual, const FilterCoefficients& expected, double tolerance)
{
    // The bound scales with the expected coefficient, and the tiny addition keeps it above zero
    // when that coefficient is 0. The second-order terms are compared exactly, since a first-order
    // section must leave them at zero.
    EXPECT_NEAR (actual.b0, expected.b0, tolerance * std::abs (expected.b0) + 1e-300);
    EXPECT_NEAR (actual.b1, expected.b1, tolerance * std::abs (expected.b1) + 1e-300);
    EXPECT_NEAR (actual.a1, expected.a1, tolerance * std::abs (expected.a1) + 1e-300);
    EXPECT_EQ (actual.b2, expected.b2);
    EXPECT_EQ (actual.a2, expected.a2);
}
} // namespace

TEST (FilterDesign, FirstOrderSectionsMatchTheirBilinearForms)
{
    // The oversampled rates in use: 176400 is 4 x 44100, and 192000 is 4 x 48000 or 2 x 96000.
    for (double rate : { 176400.0, 192000.0, 96000.0 * 2 })
    {
        for (double frequency : { 2.53, 41.06759509387974, 3455.383045850963, 10610.32953945969 })
        {
            SCOPED_TRACE (frequency);
            // The design functions take the corner in radians per second, the reference forms in
            // Hz.
            expectSection (designFirstOrderHighPass (twoPi * frequency, rate), referenceHighPass (frequency, rate), 1e-12);
            expectSection (designFirstOrderHighPass (twoPi * frequency, rate, 0.5), referenceHighPass (frequency, rate, 0.5), 1e-12);
            expectSection (designFirstOrderLowPass (twoPi * frequency, rate), referenceLowPass (frequency, rate), 1e-12);
            expectSection (designFirstOrderHighShelf (twoPi * frequency, rate, 3.3665407076605973),
                           referenceHighShelf (frequency, rate, 3.3665407076605973), 1e-12);
        }
    }
}

TEST (FilterDesign, SectionsAt44100Hz)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    // The oversampled rate, 4 x 44100. Per-sample constants below are divided by this or by the
    // base rate, depending on where they are used.
    const double r = 176400.0;

    const auto& needle = dsp.needleFilter;
    EXPECT_REL (needle.b0, 2.029294478582509e-08, 1e-12);
    // The 1, 2, 1 numerator puts a double zero at half the sample rate. The gain at zero frequency
    // is 4 b0 / (1 + a1 + a2), about 8.117e-8 over 8.117e-8, so a steady level passes unchanged.
    EXPECT_EQ (needle.b1, 2.0 * needle.b0);
    EXPECT_EQ (needle.b2, needle.b0);
    EXPECT_REL (needle.a1, -1.9993668932284625, 1e-14);
    EXPECT_REL (needle.a2, 0.9993669744002416, 1e-14);

    const auto& bandPass = dsp.sideChainBandPass;
    EXPECT_REL (bandPass.b0, 0.16053400308005988, 1e-13);
    // A low-pass times a high-pass gives (1 + z^-1)(1 - z^-1) = 1 - z^-2: no middle term, and b2
    // is the negative of b0.
    EXPECT_EQ (bandPass.b1, 0.0);
    EXPECT_REL (bandPass.a1, -1.6788021360242167, 1e-14);
    EXPECT_REL (bandPass.b2, -0.16053400308005988, 1e-13);
    EXPECT_REL (bandPass.a2, 0.678838063622969, 1e-13);

    // Every first-order section designed at the oversampled rate.
    expectSection (dsp.stageHighPass, referenceHighPass (2.53, r), 1e-12);
    expectSection (dsp.gainPathHighPass, referenceHighPass (3.284592778699728, r, 0.9988649262202043), 1e-12);
    expectSection (dsp.postShaperHighPass, referenceHighPass (2.652582384864922, r), 1e-12);
    expectSection (dsp.sideChainHighPass, referenceHighPass (41.06759509387974, r), 1e-12);
    expectSection (dsp.sideChainShelf, referenceHighShelf (3455.383045850963, r, 3.3665407076605973), 1e-12);
    expectSection (dsp.couplingHighPass, referenceHighPass (4.000659346013297, r, 0.547536087605774), 1e-12);

    EXPECT_EQ (dsp.inverseSampleRate, 1.0 / 44100.0);
    EXPECT_EQ (dsp.inputStageGain, 0.6918309709189364);
    EXPECT_EQ (dsp.outputStageGain, 4.027170343254591);
    EXPECT_EQ (dsp.inputCoreRate, 72.51191537029125);
    EXPECT_EQ (dsp.outputCoreRate, 12.610767890485436);
    // The one-sample step of a decay with a 5 second time constant at the base rate, about 4.5e-6.
    EXPECT_EQ (dsp.coreLeak, 1.0 - std::exp (-1.0 / (5.0 * 44100.0)));
    EXPECT_EQ (dsp.detectorExponent, 40.0);
    EXPECT_EQ (dsp.detectorScale, 0.30740852297878796);
    EXPECT_EQ (dsp.darkConductance, 3.773584905660377e-07);
    // Rates per second turned into steps per oversampled sample: about 0.0006 up and -0.469 down.
    EXPECT_EQ (dsp.riseRate, 105.9 / r);
    EXPECT_EQ (dsp.fallRate, -82742.0 / r);
    EXPECT_EQ (dsp.oversamplingFactor, 4);
    EXPECT_EQ (dsp.upsamplerHistory->length, 33);
    EXPECT_EQ (dsp.downsamplerHistory->length, 129);
    EXPECT_EQ (dsp.dryDelay->length, 32);
    for (auto* buffer : { dsp.upsamplerHistory.get(), dsp.downsamplerHistory.get(), dsp.dryDelay.get() })
        EXPECT_EQ (buffer->channels, 2);

    // A freshly built standard curve is the reference, so this shows that prepare leaves its
    // coefficients unaltered.
    const auto reference = DriveCurve::standard();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (dsp.driveCurve.numerator[i], reference.numerator[i]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (dsp.driveCurve.denominator[i], reference.denominator[i]);
    EXPECT_EQ (dsp.driveCurve.lower, -0.591838);
    EXPECT_EQ (dsp.driveCurve.upper, 0.433968);
}

TEST (FilterDesign, CouplingNetworkConstants)
{
    const auto& network = couplingNetwork();
    EXPECT_EQ (network.loadResistance, 2178.2178217821784);
    EXPECT_REL (network.cornerFrequency, 4.000659346013297, 1e-15);
    // A divider with 1800 in series: 2178.2 / 3978.2 is about 0.5475. This gain and the corner
    // above it are the ones expected of couplingHighPass in the 44100 Hz test.
    EXPECT_REL (network.loadResistance / (network.loadResistance + 1800.0), 0.547536087605774, 1e-15);
    EXPECT_EQ (&couplingNetwork(), &network); // built once
}

TEST (FilterDesign, StageHighPassIsDesignedAtTheOversampledRate)
{
    // Run at the base rate, so its corner in use is 2.53 / F Hz.
    struct Case
    {
        double rate;
        double designRate;
    };
    // The design rate is 4, 4, 2 and 1 times the base rate, so the corner in use runs from about
    // 0.63 Hz up to 2.53 Hz.
    for (const auto& c : { Case { 44100.0, 176400.0 }, Case { 48000.0, 192000.0 }, Case { 96000.0, 192000.0 },
                           Case { 192000.0, 192000.0 } })
    {
        SCOPED_TRACE (c.rate);
        QuorvelDsp dsp;
        dsp.prepare (c.rate, 256, 1, 1);
        // 2 pi x 2.53 in radians per second. Equality is exact because the model should make this
        // very call.
        const auto expected = designFirstOrderHighPass (15.896458827164352, c.designRate);
        EXPECT_EQ (dsp.stageHighPass.b0, expected.b0);
        EXPECT_EQ (dsp.stageHighPass.b1, expected.b1);
        EXPECT_EQ (dsp.stageHighPass.a1, expected.a1);
    }
}

TEST (FilterDesign, CornersAboveTheClampFrequencyAreClamped)
{
    // At 1 kHz (F = 4) the clamp frequency is 0.995 * 4000 / 2 = 1990 Hz: the
    // shelf and the band-pass's low-pass move down to it, the rest keep theirs.
    QuorvelDsp dsp;
    dsp.prepare (1000.0, 64, 1, 1);
    const double r = 4000.0;
    const double b = 0.995 * r * 0.5;
    // The shelf's usual corner, about 3455 Hz, lies above 1990 Hz, so the clamp frequency takes
    // its place while the gain stays the same.
    const auto shelf = designFirstOrderHighShelf (twoPi * b, r, 3.3665407076605973);
    EXPECT_EQ (dsp.sideChainShelf.b0, shelf.b0);
    EXPECT_EQ (dsp.sideChainShelf.b1, shelf.b1);
    EXPECT_EQ (dsp.sideChainShelf.a1, shelf.a1);

    // Only the low-pass factor is clamped. The high-pass corner, 19.739 radians per second or
    // about 3.14 Hz, is far below the limit.
    const auto bandPass = multiplyFirstOrder (designFirstOrderLowPass (twoPi * b, r),
                                              designFirstOrderHighPass (19.73920880217872, r));
    EXPECT_EQ (dsp.sideChainBandPass.b0, bandPass.b0);
    EXPECT_EQ (dsp.sideChainBandPass.a1, bandPass.a1);
    EXPECT_EQ (dsp.sideChainBandPass.a2, bandPass.a2);

    // 41 Hz is under the limit, so this section must come out with its normal corner.
    const auto highPass = designFirstOrderHighPass (twoPi * 41.06759509387974, r);
    EXPECT_EQ (dsp.sideChainHighPass.b0, highPass.b0);

    // The needle filter clamps at its own base-rate limit: 0.995 * 3 / 2 Hz at 3 Hz.
    QuorvelDsp slow;
    slow.prepare (3.0, 64, 1, 1);
    // The limit is 1.4925 Hz here. Passing the base rate of 3 as the design rate also confirms
    // that this filter is not designed at the oversampled one.
    const auto needle = designSecondOrderLowPass (twoPi * (0.995 * 3.0 * 0.5), 3.0, 0.45);
    EXPECT_EQ (slow.needleFilter.b0, needle.b0);
    EXPECT_EQ (slow.needleFilter.a1, needle.a1);
}

} // namespace TKA
