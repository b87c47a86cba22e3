/*
 * Checks the choice of oversampling factor, the filter tables designed for each factor and the
 * impulse response of both filters in series. The design test examines the tables alone. The
 * impulse test sends signals through throughFilters, which joins interpolator and decimator
 * through two delay buffers with nothing in between. Both take their expected figures from
 * designChecks, so a changed filter design has to be reflected there.
 */
#include "DspTestHelpers.h"

#include "dsp/DelayBuffer.h"
#include "dsp/Oversampling.h"

#include <limits>

namespace TKA
{

TEST (Oversampling, FactorThresholds)
{
    struct Case
    {
        double rate;
        int factor;
    };
    // The factor is 4 below 50000, 2 from there to below 100000 and 1 above. NaN fails any
    // less-than comparison and so has to end up at 1.
    for (const auto& c : { Case { 44100.0, 4 }, Case { 48000.0, 4 }, Case { 49999.0, 4 }, Case { 50000.0, 2 },
                           Case { 88200.0, 2 }, Case { 96000.0, 2 }, Case { 99999.0, 2 }, Case { 100000.0, 1 },
                           Case { 176400.0, 1 }, Case { 192000.0, 1 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 1 } })
        EXPECT_EQ (oversamplingFactorFor (c.rate), c.factor) << c.rate;
}

// Expected figures for one factor. phaseSums has one entry per interpolator phase, and an
// impulseNeighbour that is not positive means that the neighbours are not checked.
struct DesignCheck
{
    int factor;
    std::vector<double> phaseSums;
    double decimatorSum, firstTap, firstTapTolerance, windowEdge, centreTap, decimatorCentre;
    double impulsePeak, impulseNeighbour, chainDcGain;
};

// At factor 1 the first tap is mere rounding residue around 1e-19, hence its loose relative
// tolerance of 0.2 against 1e-12 for the others.
const DesignCheck designChecks[] {
    { 4, { 0.9998647453710746, 1.000060143669732, 1.000064977102036, 1.000060143669732 }, 1.0000125024531437, -2.8171486528219153e-05, 1e-12, 0.009636535495650788, 0.95, 0.2375, 0.9190099874959591, 0.0793274, 1.0000250068392162 },
    { 2, { 0.9999394577430094, 1.0000684979591594 }, 1.0000039778510843, -3.863401469502198e-05, 1e-12, 0.006607710487253583, 0.95, 0.475, 0.9190858215115163, -1.0, 1.000007954895495 },
    { 1, { 1.0 }, 1.0, -2.4e-19, 0.2, 0.006177573632941927, 1.0, 1.0, 1.0, -1.0, 1.0 },
};

TEST (Oversampling, DesignCheckValues)
{
    for (const auto& check : designChecks)
    {
        const int f = check.factor;
        SCOPED_TRACE (f);
        UpsamplerTaps up;
        DownsamplerTaps down;
        designOversamplingFilters (f, up, down);

        // The order counts sub-samples, so the decimator has order + 1 taps: 129, 65 or 33 for
        // factors 4, 2 and 1.
        const int order = 32 * f;
        for (int k = 0; k < f; ++k)
        {
            double sum = 0.0;
            for (int t = 0; t < upsamplerTapCount; ++t)
                sum += up[k][t];
            EXPECT_REL (sum, check.phaseSums[static_cast<size_t> (k)], 1e-12);
            if (k > 0)
            {
                // Phases after the first use just 32 of the 33 entries, and the last one must be
                // exactly zero.
                EXPECT_EQ (up[k][32], 0.0);
            }
        }
        // Rows beyond the factor are cleared, so the fixed-size table holds no stale values.
        for (int k = f; k < maxOversamplingFactor; ++k)
            for (int t = 0; t < upsamplerTapCount; ++t)
                EXPECT_EQ (up[k][t], 0.0);

        double sum = 0.0;
        for (int n = 0; n <= order; ++n)
        {
            sum += down[n];
            EXPECT_EQ (down[n], down[order - n]) << n; // exactly symmetric
        }
        for (int n = order + 1; n < maxDownsamplerTapCount; ++n)
            EXPECT_EQ (down[n], 0.0);

        EXPECT_REL (sum, check.decimatorSum, 1e-12);
        EXPECT_REL (down[0], check.firstTap, check.firstTapTolerance);
        // The centres give the delay: tap 16 of phase 0 is 16 base samples, and tap 16 * f of the
        // decimator is another 16, making 32 at each factor.
        EXPECT_REL (up[0][16], check.centreTap, 1e-15);
        EXPECT_REL (down[order / 2], check.decimatorCentre, 1e-15);

        double window[maxDownsamplerTapCount];
        dolphChebyshevWindow (order, window);
        EXPECT_REL (window[0], check.windowEdge, 1e-12);
        EXPECT_REL (window[order], check.windowEdge, 1e-12);
        EXPECT_EQ (window[order / 2], 1.0);

        // At factor 1 both filters shrink to a single centre tap of 1. The other taps are sine
        // values that miss zero by rounding, so they are bounded instead of compared with 0.
        if (f == 1)
        {
            for (int n = 0; n <= order; ++n)
            {
                if (n != order / 2)
                {
                    EXPECT_LT (std::abs (down[n]) + std::abs (up[0][n]), 8e-17) << n;
                }
            }
        }
    }
}

// Interpolation, then decimation with the model's read order, with the
// sub-samples passed through unchanged in between.
template <int F>
std::vector<double> throughFilters (const std::vector<double>& input)
{
    // F must equal the factor the taps are designed for, because it also fixes how many
    // sub-samples are made and stored per input sample.
    UpsamplerTaps up;
    DownsamplerTaps down;
    designOversamplingFilters (F, up, down);
    const Interpolator<F, double> interpolator (up);
    const Decimator<F, double> decimator (down);
    DelayBuffer upHistory (1, upsamplerTapCount);
    DelayBuffer downHistory (1, decimator.length);

    std::vector<double> output;
    for (double x : input)
    {
        double u[1][maxOversamplingFactor];
        upHistory.push (0, x);
        // The interpolator is given the address of the window's last entry, the decimator the
        // address just past its window. The two calls differ on purpose and must not be made
        // alike.
        interpolator.template run<1> (upHistory.window (0) + upsamplerTapCount - 1, u);
        double y;
        // The decimator runs before this sample's sub-samples are pushed, so it reads older ones
        // only. Pushing first would shorten the delay and move the impulse peak off its expected
        // place.
        decimator.template run<1> (downHistory.window (0) + decimator.length, &y);
        output.push_back (y);
        for (int k = 0; k < F; ++k)
            downHistory.push (0, u[0][k]);
    }
    return output;
}

// Turns a run-time factor into the template argument. Anything other than 4 or 2 runs as factor 1.
std::vector<double> throughFilters (int f, const std::vector<double>& input)
{
    return f == 4 ? throughFilters<4> (input) : f == 2 ? throughFilters<2> (input)
                                                       : throughFilters<1> (input);
}

TEST (Oversampling, ImpulseComesOut32SamplesLateAtEveryFactor)
{
    for (const auto& check : designChecks)
    {
        SCOPED_TRACE (check.factor);
        std::vector<double> impulse (100, 0.0);
        impulse[3] = 1.0;
        const auto out = throughFilters (check.factor, impulse);

        // The comparison is by magnitude, so a large negative sample would be found too and then
        // fail the signed peak value.
        const auto peak = std::max_element (out.begin(), out.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (peak - out.begin(), 3 + 32);
        EXPECT_REL (*peak, check.impulsePeak, 1e-12);
        if (check.impulseNeighbour > 0.0)
        {
            // The peak is at 35, so 34 and 36 are the samples next to it.
            EXPECT_NEAR (out[34], check.impulseNeighbour, 5e-8);
            EXPECT_NEAR (out[36], check.impulseNeighbour, 5e-8);
        }
        // Nothing leaves before the impulse has been stored: at its own sample
        // the decimator still reads only older sub-samples (tap 0 takes the
        // oldest entry, not the current one).
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ (out[static_cast<size_t> (i)], 0.0) << i;

        // Both filters are linear phase and the response is symmetric about
        // the 32-sample delay, except for the decimator's tap 0: it weights the
        // entry one sub-sample older than the window's far end, not the current
        // sub-sample, so each mirrored pair differs by at most 2 |tap 0|.
        DownsamplerTaps down;
        UpsamplerTaps up;
        designOversamplingFilters (check.factor, up, down);
        // At factor 4 the first tap is about -2.8e-5, which allows a difference of 5.6e-5. The
        // added 1e-15 covers rounding when the tap is practically zero.
        const double asymmetry = 2.0 * std::abs (down[0]) + 1e-15;
        for (int d = 1; d <= 31; ++d)
            EXPECT_NEAR (out[static_cast<size_t> (35 - d)], out[static_cast<size_t> (35 + d)], asymmetry) << d;

        // The whole response lies within 33 base samples either side.
        for (size_t i = 3 + 66; i < out.size(); ++i)
            EXPECT_EQ (out[i], 0.0) << i;

        // The sum of an impulse response is the gain for a constant input, so the total must match
        // the constant run below.
        double dc = 0.0;
        for (double v : out)
            dc += v;
        EXPECT_REL (dc, check.chainDcGain, 1e-12);

        // 200 samples outlast the response of at most 66 samples, so the last output has the full
        // sum and no start-up left in it.
        const auto constant = throughFilters (check.factor, std::vector<double> (200, 1.0));
        EXPECT_REL (constant.back(), check.chainDcGain, 1e-12);
    }
}

} // namespace TKA
