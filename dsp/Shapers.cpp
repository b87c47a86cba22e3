/*
 * Supplies the harmonic tables of the two shapers and the fixed drive curve, and turns a table
 * into a usable Shaper. The re-design hands each table to setUp, which expands it into
 * coefficients and then finds the clamp limits from those. Each table is built on first use and
 * returned by reference, so it outlives every re-design.
 */
#include "dsp/Shapers.h"

#include "dsp/Polynomials.h"

#include <algorithm>
#include <iterator>

namespace TKA
{

namespace
{
// sign * 10^(dB / 20) for +18.0, -56.4, -65.0, -66.2, -79.0, -73.8, -71.8 dB
constexpr HarmonicTable storedOutputHarmonics {
    0.0,
    7.943282347242816,
    0.0015135612484362072,
    -0.0005623413251903491,
    0.0004897788193684457,
    -0.0001122018454301963,
    0.00020417379446695296,
    -0.0002570395782768865,
};

// +14.3, -34.7, -45.9, -61.8, -64.6, -79.5, -79.2 dB
constexpr HarmonicTable storedSideChainHarmonics {
    0.0,
    5.188000389289612,
    0.018407720014689544,
    -0.005069907082747045,
    0.0008128305161640995,
    -0.0005888436553555889,
    0.00010592537251772886,
    -0.00010964781961431839,
};

// An array member cannot be initialised from another array, so the constructor copies it, which
// lets a function's static be built in one step.
struct Table
{
    explicit Table (const HarmonicTable& source) noexcept { std::copy (source, source + shaperDegree + 1, values); }
    HarmonicTable values;
};
} // namespace

const HarmonicTable& outputShaperHarmonics()
{
    static const Table table (storedOutputHarmonics);
    return table.values;
}

const HarmonicTable& sideChainShaperHarmonics()
{
    static const Table table (storedSideChainHarmonics);
    return table.values;
}

// The root finding allocates and can throw, which is why the re-design calls this on local objects
// before it commits anything.
void Shaper::setUp (const HarmonicTable& harmonics, double argumentScale)
{
    chebyshevToPowerSeries (shaperDegree, coefficients, harmonics, argumentScale);
    // Must come second, as it reads the coefficients just written. They already include
    // argumentScale, so the limits apply to the unscaled input.
    findStationaryPointsAroundZero (shaperDegree, coefficients, lower, upper);
}

DriveCurve DriveCurve::standard() noexcept
{
    DriveCurve curve;
    const double numerator[] { -1.92796116770017, 125.63707620085577, -432.42367810676507, 482.55739446528094 };
    const double denominator[] { 1.0, -3.38149166773623, 3.11562224573448, -1.39608167525496, 10.19394767319016, -7.44345300378556 };
    std::copy (std::begin (numerator), std::end (numerator), curve.numerator);
    std::copy (std::begin (denominator), std::end (denominator), curve.denominator);
    curve.lower = -0.591838;
    curve.upper = 0.433968;
    return curve;
}

} // namespace TKA
