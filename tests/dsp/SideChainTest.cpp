/*
 * Checks the side chain from its smallest parts up to the whole. The plain forms of the gain cell
 * and detector are pinned to fixed numbers, and the faster forms are then held to the plain ones
 * over wide sweeps. In one step the drive gives a target, the conductance moves towards it, and
 * the network turns the new conductance into a gain and a ratio. The last two tests run a prepared
 * QuorvelDsp on silence and compare its resting state with the same network values.
 */
#include "DspTestHelpers.h"

#include "dsp/SideChain.h"

#include <limits>

namespace TKA
{

namespace
{
// Passed to the network in each test; the gains in the table hold for this value only.
constexpr double dark = 3.773584905660377e-07;

// Expected results for one conductance. Compress needs no ratio of its own, because there it
// equals the gain.
struct NetworkRow
{
    double conductance, compressGain, limitGain, limitRatio;
};

// More conductance means less gain: from 0 to 1e-3 the Compress gain falls from 0.419 to 0.0142,
// about 29 dB. The Limit gain is slightly lower in each row.
const NetworkRow networkTable[] {
    { 0.0, 0.41917114837076874, 0.41522643159105366, 0.4208280711870462 },
    { 1e-6, 0.407554366214512, 0.4034684523297304, 0.40943597911805635 },
    { 1e-5, 0.32619399310684394, 0.32152639865196725, 0.33004381494833257 },
    { 1e-4, 0.10886533563388384, 0.1060813856390623, 0.12130306371047869 },
    { 1e-3, 0.01420743933691468, 0.013775561073404198, 0.031869630585197276 },
};
} // namespace

TEST (GainCell, NetworkTable)
{
    for (const auto& row : networkTable)
    {
        SCOPED_TRACE (row.conductance);
        // Both forms are held to the same rows, so an error common to the two cannot hide behind
        // their agreement.
        for (auto network : { &gainCellNetworkLiteral, &gainCellNetwork })
        {
            const auto compress = network (row.conductance, dark, 0.0);
            EXPECT_REL (compress.gain, row.compressGain, 1e-14);
            EXPECT_EQ (compress.ratio, compress.gain); // Compress: the fed-back ratio is the gain

            const auto limit = network (row.conductance, dark, 1300.0);
            EXPECT_REL (limit.gain, row.limitGain, 1e-14);
            EXPECT_REL (limit.ratio, row.limitRatio, 1e-14);
            // With mode resistance the fed-back ratio separates from the gain and lies above it:
            // 0.4208 against 0.4152 at rest.
            EXPECT_GT (limit.ratio, limit.gain);
        }
    }

    // The constant the gain-reduction value divides by is the Compress rest
    // gain to 12 significant digits.
    EXPECT_REL (restGain, gainCellNetworkLiteral (0.0, dark, 0.0).gain, 5e-12);
}

TEST (GainCell, ReducedFormAgreesWithTheNetworkAsDrawn)
{
    // Conductances over the whole range the detector reaches (0 .. its scale),
    // mode resistances over the whole glide.
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i)
    {
        // A logarithmic sweep from 1e-12 of the scale up to the scale itself; it cannot reach 0,
        // so i == 0 stands in for that.
        const double conductance = i == 0 ? 0.0 : 0.30740852297878796 * std::pow (10.0, -12.0 + 12.0 * i / 400.0);
        // Includes points just inside both ends, where a shortcut for exactly 0 or 1300 would no
        // longer apply.
        for (double mode : { 0.0, 0.001, 1.0, 650.0, 1299.999, 1300.0 })
        {
            const auto literal = gainCellNetworkLiteral (conductance, dark, mode);
            const auto reduced = gainCellNetwork (conductance, dark, mode);
            worst = std::max ({ worst, std::abs (reduced.gain / literal.gain - 1.0), std::abs (reduced.ratio / literal.ratio - 1.0) });
        }
    }
    EXPECT_LT (worst, 1e-12);
}

TEST (Detector, Targets)
{
    // The target is scale * exp (-exponent / |drive|). A drive of 40 gives exp (-1) * 0.3074 =
    // 0.1131, and 20 gives exp (-2) * 0.3074 = 0.0416.
    const double exponent = 40.0, scale = 0.30740852297878796;
    struct Case
    {
        double drive, target;
    };
    for (const auto& c : { Case { 5.0, 0.0001031240709580939 }, Case { 10.0, 0.005630383498198623 },
                           Case { 20.0, 0.041603219526683034 }, Case { 40.0, 0.113089275644775 } })
    {
        EXPECT_REL (detectorTarget (c.drive, exponent, scale), c.target, 1e-14) << c.drive;
        // Only the size of the drive counts, so both half-waves charge the detector alike.
        EXPECT_EQ (detectorTarget (-c.drive, exponent, scale), detectorTarget (c.drive, exponent, scale));
    }

    EXPECT_NEAR (detectorTarget (1.0, exponent, scale), 1.3e-18, 0.05e-18);
    // The epsilon keeps the division defined at a drive of 0, where the exponent becomes hugely
    // negative and the result is 0.
    EXPECT_EQ (detectorTarget (1.0, exponent, scale), std::exp (-40.0 / (1.0 + DBL_EPSILON)) * scale);
    EXPECT_EQ (detectorTarget (0.0, exponent, scale), 0.0);
    // The exponent is about -800 here, and exp gives 0 in double below roughly -745. That puts the
    // edge near a drive of 0.0537, inside the range swept below.
    EXPECT_EQ (detectorTarget (0.05, exponent, scale), 0.0); // exp underflows
    EXPECT_LE (detectorTarget (1e300, exponent, scale), scale);

    // The early-out for underflow changes nothing near its edge.
    for (double drive = 0.0535; drive < 0.0539; drive += 1e-6)
        EXPECT_EQ (detectorTarget (drive, exponent, scale), std::exp (-exponent / (drive + DBL_EPSILON)) * scale) << drive;
}

TEST (Detector, SquareLawApproachNeverBelowZero)
{
    // Rates per step: the squared distance is multiplied by rise when the target is above and by
    // fall when it is below. fall carries the minus sign, so both cases are additions.
    const double r = 176400.0, rise = 105.9 / r, fall = -82742.0 / r;

    // Distance 0.01 squared times 6.0e-4 moves the value by only 6e-8; the same distance downwards
    // moves it by about 4.7e-5.
    EXPECT_EQ (detectorStep (0.0, 0.01, rise, fall), 0.01 * 0.01 * rise);
    EXPECT_EQ (detectorStep (0.01, 0.0, rise, fall), std::max (0.01 + 0.01 * 0.01 * fall, 0.0));
    EXPECT_EQ (detectorStep (0.001, 0.0, rise, fall), 0.001 - 0.001 * 0.001 * 82742.0 / r);

    // A step from loud to silent falls by d^2 * 82742 / R per sub-sample and
    // stops at 0.
    double conductance = 0.1;
    // The fall slows as the value shrinks, because the distance is squared: 1 / conductance grows
    // by about 0.47 per step. After 100000 steps it is near 47000, so the value is about 2e-5,
    // well under the limit checked.
    for (int i = 0; i < 100000; ++i)
    {
        const double next = detectorStep (conductance, 0.0, rise, fall);
        ASSERT_GE (next, 0.0);
        ASSERT_LE (next, conductance);
        conductance = next;
    }
    EXPECT_LT (conductance, 1e-3);

    // Equal target: d = 0 takes the fall rate and leaves the value.
    EXPECT_EQ (detectorStep (0.02, 0.02, rise, fall), 0.02);
    // NaN gives 0.
    EXPECT_EQ (detectorStep (0.02, std::numeric_limits<double>::quiet_NaN(), rise, fall), 0.0);
}

TEST (DetectorCell, TargetAgreesWithTheLiteralForm)
{
    const double exponent = 40.0, scale = 0.30740852297878796;
    // The step rates are 0 because only target() is called here.
    const DetectorCell detector (exponent, scale, 0.0, 0.0);

    double worst = 0.0;
    for (int i = 0; i <= 4000; ++i)
    {
        // Runs from 0.05, where the result underflows to 0, up to 5e6, where it is practically the
        // full scale.
        const double drive = 0.05 * std::pow (10.0, 8.0 * i / 4000.0);
        for (double x : { drive, -drive })
        {
            const double literal = detectorTarget (x, exponent, scale);
            // Close to the smallest normal double a relative error means little, so there the fast
            // form only has to be just as tiny.
            const double fast = detector.target (x);
            if (literal < 0x1p-1020 * scale)
                ASSERT_LE (fast, 0x1p-1020 * scale) << x;
            else
                worst = std::max (worst, std::abs (fast / literal - 1.0));
        }
    }
    EXPECT_LT (worst, 1e-12);

    // The check values, and the edges.
    EXPECT_REL (detector.target (5.0), 0.0001031240709580939, 1e-14);
    EXPECT_REL (detector.target (40.0), 0.113089275644775, 1e-14);
    EXPECT_EQ (detector.target (0.0), 0.0);
    EXPECT_EQ (detector.target (0.05), 0.0);
    // Infinite drive makes the exponent 0, so the result is the scale exactly.
    EXPECT_EQ (detector.target (std::numeric_limits<double>::infinity()), scale);
    // target() passes NaN on; it is step() that turns it into 0 conductance.
    EXPECT_TRUE (std::isnan (detector.target (std::numeric_limits<double>::quiet_NaN())));
}

TEST (DetectorCell, StepAgreesWithTheLiteralChain)
{
    const double exponent = 40.0, scale = 0.30740852297878796;

    // Oversampled rates from a low base rate up to 192 kHz, both modes and
    // the glide between, conductances and drives over their whole ranges.
    double worst = 0.0;
    for (double r : { 32000.0, 88200.0, 176400.0, 192000.0 })
    {
        const double rise = 105.9 / r, fall = -82742.0 / r;
        const DetectorCell detector (exponent, scale, rise, fall);
        for (double mode : { 0.0, 650.0, 1300.0 })
        {
            // Depends only on the mode and the dark value, so one object serves all conductances.
            // Mode comes first here but last in the network functions.
            const GainCellCoefficients cell (mode, dark);
            for (int i = 0; i <= 60; ++i)
            {
                const double start = i == 0 ? 0.0 : scale * std::pow (10.0, -12.0 + 12.0 * i / 60.0);
                for (int k = 0; k <= 80; ++k)
                {
                    // Starts at 0.03, below the underflow edge, and goes up to 3000.
                    const double drive = k == 0 ? 0.0 : 0.03 * std::pow (10.0, 5.0 * k / 80.0);

                    const double target = detectorTarget (drive, exponent, scale);
                    const double next = detectorStep (start, target, rise, fall);
                    // The network takes the conductance after the step, not before it. A fast form
                    // that used the old value would fail here.
                    const auto literal = gainCellNetworkLiteral (next, dark, mode);

                    double conductance = start;
                    // step() overwrites the conductance it is given, so each drive begins from its
                    // own copy of start.
                    const auto fast = detector.step (conductance, drive, cell);

                    // From start 0 with a weak drive the next value is 0 or close to it, and a
                    // relative error would divide by that; an absolute bound takes over.
                    if (next < 1e-290)
                        ASSERT_NEAR (conductance, next, 1e-300);
                    else
                        worst = std::max (worst, std::abs (conductance / next - 1.0));
                    worst = std::max ({ worst, std::abs (fast.gain / literal.gain - 1.0), std::abs (fast.ratio / literal.ratio - 1.0) });
                }
            }

            // A NaN drive leaves the cell at 0 conductance, as the literal chain does.
            double conductance = 0.01;
            // The conductance begins at 0.01, so a 0 afterwards proves that step() wrote it.
            const auto fast = detector.step (conductance, std::numeric_limits<double>::quiet_NaN(), cell);
            EXPECT_EQ (conductance, 0.0);
            const auto rest = gainCellNetworkLiteral (0.0, dark, mode);
            EXPECT_REL (fast.gain, rest.gain, 1e-14);
            EXPECT_REL (fast.ratio, rest.ratio, 1e-14);
        }
    }
    EXPECT_LT (worst, 1e-12);
}

TEST (SideChain, SilenceHoldsEverySectionAtRest)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);

    // Each pass feeds one zero straight into the side chain, without the audio path around it. The
    // conductance must be 0 from the first call on, not merely after settling.
    for (int i = 0; i < 4 * 44100; ++i)
    {
        const double gain = dsp.sideChainStep (0.0);
        ASSERT_EQ (dsp.cellConductance, 0.0) << i;
        ASSERT_REL (gain, 0.41917114837076874, 1e-15) << i;
    }
    EXPECT_EQ (dsp.sideChainHighPassState, 0.0);
    // Rest does not mean empty memory: with zero input the shelf, coupling and band-pass states
    // sit at constant non-zero values, while the high-pass state before them is 0.
    EXPECT_REL (dsp.shelfState, 0.03945841420014125, 1e-12);
    EXPECT_REL (dsp.couplingState, 0.009691144431063005, 1e-12);
    EXPECT_REL (dsp.bandPassState1, 0.30950332403344055, 1e-12);
    EXPECT_REL (dsp.bandPassState2, 0.30950332403426356, 1e-12);
}

TEST (SideChain, LimitAtRestGlidesToItsLowerGain)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    // Sent before the first processed block, so the mode resistance starts at 1300 instead of
    // gliding there.
    dsp.setParameter (Param::Mode, 1.0f);

    std::vector<double> silence (44100, 0.0);
    test::runSignal (dsp, silence, 1);
    EXPECT_REL (dsp.smoothedParams.current[Smoothed::modeResistance], 1300.0, 1e-8);
    // The gain and ratio of the zero-conductance Limit row in the network table, reached here
    // through the whole processor.
    EXPECT_REL (dsp.cellGain, 0.41522643159105366, 1e-10);
    EXPECT_REL (dsp.dividerRatio, 0.4208280711870462, 1e-10);
    // Not 0 even in silence, because the readout divides by the Compress rest gain: 1 - 0.41523 /
    // 0.41917 = 0.0094.
    EXPECT_NEAR (dsp.getOutputParameterValue (0), 0.0094107, 1e-7);
}

} // namespace TKA
