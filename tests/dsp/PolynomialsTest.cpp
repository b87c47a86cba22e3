/*
 * Checks the polynomial helpers on small cases that can be worked by hand, then the shapers and
 * the drive curve. Where the arithmetic comes out exact in double the results are compared
 * exactly, and longer calculations get a tolerance. The shaper tests call setUp before process and
 * read back the coefficients and clamp bounds it leaves. For each curve they pin the values at the
 * bounds, the hold beyond them and a course between them that never falls.
 */
#include "DspTestHelpers.h"

#include "dsp/Polynomials.h"
#include "dsp/Shapers.h"

namespace TKA
{

TEST (ChebyshevToPowerSeries, SmallCases)
{
    // With degree 1 and scale 2, 0.25 + 3 T1(2x) becomes 0.25 + 6x. The 7.0 in out[2] has to
    // survive, which shows that nothing above the degree is written.
    double out[3] { 7.0, 7.0, 7.0 };
    const double linear[2] { 0.25, 3.0 };
    chebyshevToPowerSeries (1, out, linear, 2.0);
    EXPECT_EQ (out[0], 0.25);
    EXPECT_EQ (out[1], 6.0);
    EXPECT_EQ (out[2], 7.0);

    // Degree 0 is expected to write nothing, not even the constant term: the 7.0 stays although
    // linear[0] is 0.25.
    double untouched[1] { 7.0 };
    chebyshevToPowerSeries (0, untouched, linear, 2.0);
    EXPECT_EQ (untouched[0], 7.0);

    const double t2[3] { 0.0, 0.0, 1.0 };
    chebyshevToPowerSeries (2, out, t2, 1.0);
    EXPECT_EQ (out[0], -1.0);
    EXPECT_EQ (out[1], 0.0);
    EXPECT_EQ (out[2], 2.0);
    // The scale multiplies x inside the polynomial, so T2(2x) = 2(2x)^2 - 1 gives 8 for the square
    // term and leaves the constant at -1.
    chebyshevToPowerSeries (2, out, t2, 2.0);
    EXPECT_EQ (out[0], -1.0);
    EXPECT_EQ (out[1], 0.0);
    EXPECT_EQ (out[2], 8.0);

    // T7 = 64x^7 - 112x^5 + 56x^3 - 7x
    const double t7[8] { 0, 0, 0, 0, 0, 0, 0, 1 };
    double series[8];
    chebyshevToPowerSeries (7, series, t7, 1.0);
    const double expected[8] { 0, -7, 0, 56, 0, -112, 0, 64 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (series[i], expected[i]);
}

TEST (FindStationaryPointsAroundZero, SmallCases)
{
    struct Case
    {
        int n;
        double c[4];
        double lower, upper;
    };
    // Coefficients run from the constant term up, and a bound of 0 means no stationary point on
    // that side. For x^3 - 3x the derivative 3x^2 - 3 vanishes at -1 and 1. In the last row the
    // point at 0 hides the one at 2, so upper is 0.
    const Case cases[] {
        { 3, { 0, -3, 0, 1 }, -1.0, 1.0 }, // x^3 - 3x
        { 3, { 0, 1, 0, 1 }, 0.0, 0.0 },   // x^3 + x: no real stationary point
        { 2, { 0, 0, 1, 0 }, 0.0, 0.0 },   // x^2: only at 0
        { 3, { 0, 0, -3, 1 }, 0.0, 0.0 },  // x^3 - 3x^2: 0 and 2, none negative
    };
    for (const auto& c : cases)
    {
        // No row expects 99, so a bound the function leaves unwritten fails the check even where
        // the answer is 0.
        double lower = 99.0, upper = 99.0;
        findStationaryPointsAroundZero (c.n, c.c, lower, upper);
        EXPECT_NEAR (lower, c.lower, 1e-14);
        EXPECT_NEAR (upper, c.upper, 1e-14);
    }
}

struct ShaperCheck
{
    const char* name;
    // Held as a function so that the table is fetched while the test runs, not while this array is
    // initialised.
    const HarmonicTable& (*harmonics)();
    double scale;
    double coefficients[8];
    double lower, upper, boundTolerance;
    double atLower, atUpper;
};

const ShaperCheck shaperChecks[] {
    { "output", outputShaperHarmonics, 2.0, { -0.0012279562235347145, 15.89241527807835, 0.01113608096932001, -0.1151963582053049, -0.09411378527145883, 0.8637825036841006, 0.41814793106831966, -2.105668225244254 }, -1.0327224472567864, 1.092587165044351, 1e-12, -14.251376927436482, 15.234103163997414 },
    // The eigen-solver lands about 1e-11 from the exact roots here; the
    // values at the bounds still agree to 1e-12.
    { "side chain", sideChainShaperHarmonics, 0.4347826086956522, { -0.017700814871043174, 2.261318881303642, 0.006090633762832782, -0.0012035039962421496, 5.067971628395451e-05, 4.442052437407761e-05, 2.289723082331289e-05, -2.061033836991404e-05 }, -4.838925648195179, 5.232355863068142, 5e-11, -9.196843056205605, 10.277801166082458 },
};

TEST (Shapers, PowerSeriesClampRangeAndValues)
{
    for (const auto& check : shaperChecks)
    {
        SCOPED_TRACE (check.name);
        Shaper shaper;
        shaper.setUp (check.harmonics(), check.scale);

        for (int i = 0; i < 8; ++i)
            EXPECT_REL (shaper.coefficients[i], check.coefficients[i], 1e-12);

        EXPECT_REL (shaper.lower, check.lower, check.boundTolerance);
        EXPECT_REL (shaper.upper, check.upper, check.boundTolerance);
        // A bound is a stationary point, where the slope is zero, so a small error in it changes
        // the value only to second order. The value can therefore be held to a tighter tolerance
        // than the bound.
        EXPECT_REL (shaper.process (shaper.lower), check.atLower, 1e-12);
        EXPECT_REL (shaper.process (shaper.upper), check.atUpper, 1e-12);

        // Flat outside the clamp range, monotonic inside it.
        EXPECT_EQ (shaper.process (100.0), shaper.process (shaper.upper));
        EXPECT_EQ (shaper.process (-100.0), shaper.process (shaper.lower));
        double previous = shaper.process (shaper.lower);
        for (int i = 1; i <= 1000; ++i)
        {
            const double v = shaper.process (shaper.lower + (shaper.upper - shaper.lower) * i / 1000.0);
            EXPECT_GE (v, previous);
            previous = v;
        }
    }
}

TEST (Shapers, OutputShaperAtZeroAndBeyondItsRange)
{
    Shaper shaper;
    shaper.setUp (outputShaperHarmonics(), outputShaperScale);
    // At zero every power of x vanishes and the constant term alone is left, hence the exact
    // comparison.
    EXPECT_EQ (shaper.process (0.0), shaper.coefficients[0]);
    EXPECT_REL (shaper.process (0.0), -0.0012279562235347145, 1e-12);
    EXPECT_EQ (shaper.process (5.0), shaper.process (shaper.upper));
}

TEST (Shapers, HarmonicTablesAreTheStoredLevels)
{
    const double output[8] { 0.0, 7.943282347242816, 0.0015135612484362072, -0.0005623413251903491,
                             0.0004897788193684457, -0.0001122018454301963, 0.00020417379446695296, -0.0002570395782768865 };
    const double sideChain[8] { 0.0, 5.188000389289612, 0.018407720014689544, -0.005069907082747045,
                                0.0008128305161640995, -0.0005888436553555889, 0.00010592537251772886, -0.00010964781961431839 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (outputShaperHarmonics()[i], output[i]);
        EXPECT_EQ (sideChainShaperHarmonics()[i], sideChain[i]);
    }
    EXPECT_EQ (&outputShaperHarmonics(), &outputShaperHarmonics()); // built once
}

TEST (DriveCurve, ValuesAndClamp)
{
    const auto curve = DriveCurve::standard();
    // At zero only the constant terms count: -1.92796116770017 / 1.
    EXPECT_EQ (curve.process (0.0), -1.92796116770017);
    EXPECT_EQ (curve.process (-1.0), curve.process (-0.591838));
    EXPECT_EQ (curve.process (1.0), curve.process (0.433968));
    EXPECT_NEAR (curve.process (-0.591838), -53.09824, 5e-6);
    EXPECT_NEAR (curve.process (0.433968), 42.01477, 5e-6);

    double previous = curve.process (-0.591838);
    for (int i = 1; i <= 1000; ++i)
    {
        const double x = -0.591838 + (0.433968 + 0.591838) * i / 1000.0;
        const double v = curve.process (x);
        EXPECT_GE (v, previous) << x;
        previous = v;

        // Keeps the division away from a pole. The denominator is smallest near the upper bound,
        // about 0.252 at 0.433968, so the limit of 0.24 leaves little room for changed
        // coefficients.
        const double x2 = x * x, x3 = x * x2, x4 = x * x3, x5 = x * x4;
        const double* q = curve.denominator;
        EXPECT_GT (q[0] + q[1] * x + q[2] * x2 + q[3] * x3 + q[4] * x4 + q[5] * x5, 0.24);
    }
}

} // namespace TKA
