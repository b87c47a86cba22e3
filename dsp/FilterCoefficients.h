#pragma once

namespace TKA
{

// One filter section. First-order sections leave b2 = a2 = 0.
struct FilterCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double a1 = 0.0;
    double b2 = 0.0;
    double a2 = 0.0;
};

// First-order section, transposed direct form II, one state.
inline double processFirstOrder (const FilterCoefficients& f, double x, double& s) noexcept
{
    const double y = f.b0 * x + s;
    s = f.b1 * x - f.a1 * y;
    return y;
}

// Biquad, transposed direct form II, two states.
inline double processBiquad (const FilterCoefficients& f, double x, double& s1, double& s2) noexcept
{
    const double y = f.b0 * x + s1;
    s1 = f.b1 * x - f.a1 * y + s2;
    s2 = f.b2 * x - f.a2 * y;
    return y;
}

} // namespace TKA
