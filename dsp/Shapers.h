#pragma once

#include "dsp/Compiler.h"
#include "dsp/Pair.h"

#include <algorithm>

namespace TKA
{

// Harmonic levels c0 .. c7 of the two polynomial shapers (c0 is 0), shared by
// every instance and built once on first use.
constexpr int shaperDegree = 7;
using HarmonicTable = double[shaperDegree + 1];
const HarmonicTable& outputShaperHarmonics();
const HarmonicTable& sideChainShaperHarmonics();

constexpr double outputShaperScale = 2.0;
constexpr double sideChainShaperScale = 0.4347826086956522; // 1 / 2.3

// c[0] + c[1] x + ... + c[7] x^7, each power by one more multiplication and
// the sum in ascending order. Each power joins the sum as it is taken, so only
// three values are live at a time and a serial chain keeps its temporaries in
// registers. T is a double or a lane type.
template <typename T>
TKA_ALWAYS_INLINE T powerSeries (const T* c, T x) noexcept
{
    T power = x;
    T sum = c[0] + c[1] * power;
    TKA_UNROLL (6)
    for (int k = 2; k <= shaperDegree; ++k)
    {
        power = x * power;
        sum = sum + c[k] * power;
    }
    return sum;
}

// The shapers' run form: clamped to [lower, upper] (std::max, then std::min,
// NaN included), then the power series. T is a double or a lane type.
template <typename T>
TKA_ALWAYS_INLINE T clampedPowerSeries (const T* c, T lower, T upper, T x) noexcept
{
    x = atLeast (lower, x);
    x = atMost (x, upper);
    return powerSeries (c, x);
}

// Degree-7 polynomial clamped to the stationary points nearest zero, so the
// clamped curve is monotonic and flat outside its range.
struct Shaper
{
    // Power series from the harmonic levels at the given argument scale, then
    // the clamp range from its stationary points.
    void setUp (const HarmonicTable& harmonics, double argumentScale);

    double process (double x) const noexcept { return clampedPowerSeries (coefficients, lower, upper, x); }

    double coefficients[shaperDegree + 1] {};
    double lower = 0.0;
    double upper = 0.0;
};

// The side chain's fixed rational curve, clamped to its stationary points
// nearest zero (a minimum at the lower bound, a maximum at the upper one).
struct DriveCurve
{
    static DriveCurve standard() noexcept;

    double process (double x) const noexcept
    {
        x = std::max (lower, x);
        x = std::min (x, upper);
        return evaluate (x);
    }

    // Without the clamp; both sums are built as their powers are taken, as
    // in powerSeries.
    double evaluate (double x) const noexcept
    {
        const double* p = numerator;
        const double* q = denominator;
        double power = x;
        double n = p[0] + p[1] * power;
        double d = q[0] + q[1] * power;
        TKA_UNROLL (4)
        for (int k = 2; k <= 5; ++k)
        {
            power = x * power;
            if (k <= 3)
                n = n + p[k] * power;
            d = d + q[k] * power;
        }
        return n / d;
    }

    double numerator[4] {};
    double denominator[6] {};
    double lower = 0.0;
    double upper = 0.0;
};

// A clamped curve with its values at the two bounds: the side chain runs the
// curve on the raw input and takes the value at the bound that was crossed in
// a branch that is almost never taken (a NaN takes the lower bound, as the
// clamp gives it).
template <typename Curve>
struct EdgeHeld
{
    explicit EdgeHeld (const Curve& c) noexcept
        : curve (c), atLower (c.process (c.lower)), atUpper (c.process (c.upper)) {}

    Curve curve;
    double atLower, atUpper;
};

} // namespace TKA
