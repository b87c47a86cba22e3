/*
 * Turns corners into coefficients divided through by a0, leaving the denominator 1 + a1/z +
 * a2/z^2. The first-order designs share one denominator for a given corner and rate, and differ in
 * b0 and b1.
 */
#include "dsp/FilterDesign.h"

#include <cmath>

namespace TKA
{

namespace
{
struct Prewarp
{
    // d is (1 + tan(w / 2)) * (1 + c), which avoids the tangent. It reaches 0 at w = pi, so the
    // corner must stay below half the rate.
    double c, s, d;
};

Prewarp prewarp (double omega, double rate) noexcept
{
    const double w = omega / rate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    return { c, s, s + 1.0 + c };
}
} // namespace

FilterCoefficients designFirstOrderHighPass (double omega, double rate, double gain) noexcept
{
    const auto [c, s, d] = prewarp (omega, rate);
    FilterCoefficients f;
    f.b0 = (1.0 + c) * gain / d;
    f.b1 = (-1.0 - c) * gain / d;
    f.a1 = (s - 1.0 - c) / d;
    return f;
}

FilterCoefficients designFirstOrderLowPass (double omega, double rate) noexcept
{
    const auto [c, s, d] = prewarp (omega, rate);
    FilterCoefficients f;
    f.b0 = s / d;
    f.b1 = s / d;
    f.a1 = (s - 1.0 - c) / d;
    return f;
}

FilterCoefficients designFirstOrderHighShelf (double omega, double rate, double gainAbove) noexcept
{
    const auto [c, s, d] = prewarp (omega, rate);
    FilterCoefficients f;
    // Low-pass plus gainAbove times high-pass: b0 + b1 equals 1 + a1, hence unity at DC.
    f.b0 = (gainAbove * (c + 1.0) + s) / d;
    f.b1 = (s - gainAbove * (c + 1.0)) / d;
    f.a1 = (s - (c + 1.0)) / d;
    return f;
}

// Multiplies the polynomials without reading either b2 or a2, so both arguments must be first
// order.
FilterCoefficients multiplyFirstOrder (const FilterCoefficients& l, const FilterCoefficients& h) noexcept
{
    FilterCoefficients f;
    f.b0 = l.b0 * h.b0;
    f.b1 = l.b0 * h.b1 + h.b0 * l.b1;
    f.a1 = l.a1 + h.a1;
    f.b2 = l.b1 * h.b1;
    f.a2 = l.a1 * h.a1;
    return f;
}

FilterCoefficients designSecondOrderLowPass (double omega, double rate, double q) noexcept
{
    const double w = omega / rate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    // q must not be 0. With w = pi / 2 and q = 0.5, alpha is 1 and b0 is 0.25.
    const double alpha = s / (2.0 * q);

    FilterCoefficients f;
    f.b0 = 0.5 * (1.0 - c) / (1.0 + alpha);
    f.b1 = (1.0 - c) / (1.0 + alpha);
    f.a1 = -2.0 * c / (1.0 + alpha);
    f.b2 = 0.5 * (1.0 - c) / (1.0 + alpha);
    f.a2 = (1.0 - alpha) / (1.0 + alpha);
    return f;
}

} // namespace TKA
