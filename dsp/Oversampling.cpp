#include "dsp/Oversampling.h"

#include <cfloat>
#include <cmath>

namespace TKA
{

namespace
{
constexpr double pi = 3.141592653589793;

double chebyshevPolynomial (int order, double y) noexcept
{
    if (std::abs (y) <= 1.0)
        return std::cos (order * std::acos (y));

    return std::cosh (order * std::log (y + std::sqrt (y * y - 1.0)));
}

double cutoffFor (int factor) noexcept
{
    return factor == 1 ? pi : 2.9845130209103035 / factor; // 0.95 pi / F
}

double sinc (int n, int order, double cutoff) noexcept
{
    const double a = (n - order / 2) * cutoff;
    if (std::abs (a) <= DBL_EPSILON)
        return 1.0;
    return std::sin (a) / a;
}
} // namespace

int oversamplingFactorFor (double sampleRate) noexcept
{
    if (sampleRate < 50000.0)
        return 4;
    if (sampleRate < 100000.0)
        return 2;
    return 1;
}

void dolphChebyshevWindow (int order, double* window) noexcept
{
    if (order < 2 || order > maxDownsamplerTapCount - 1 || order % 2 != 0)
        return;

    const int length = order + 1;
    const int half = order / 2;
    const double x0 = std::cosh (8.982453499564576 / order); // acosh (10^3.6)
    constexpr double sideLobe = 0.0005023772863019159;       // 2 * 10^-3.6

    double levels[maxDownsamplerTapCount / 2 + 1] {};
    for (int k = 1; k <= half; ++k)
        levels[k] = chebyshevPolynomial (order, x0 * std::cos (k * pi / length));

    auto sum = [&] (int n) {
        double s = 0.0;
        for (int k = 1; k <= half; ++k)
            s += levels[k] * std::cos (k * 2.0 * pi * (n - half) / length);
        return s;
    };

    const double centre = 1.0 + sideLobe * sum (half);
    for (int n = 0; n <= order; ++n)
        window[n] = (1.0 + sideLobe * sum (n)) / centre;
}

void designOversamplingFilters (int factor, UpsamplerTaps& upTaps, DownsamplerTaps& downTaps) noexcept
{
    for (auto& row : upTaps)
        for (auto& tap : row)
            tap = 0.0;
    for (auto& tap : downTaps)
        tap = 0.0;

    if (factor != 1 && factor != 2 && factor != 4)
        return;

    const int order = 32 * factor;
    const double cutoff = cutoffFor (factor);

    double window[maxDownsamplerTapCount];
    dolphChebyshevWindow (order, window);

    const double upGain = factor * cutoff / pi;
    for (int k = 0; k < factor; ++k)
    {
        for (int t = 0; t < upsamplerTapCount; ++t)
        {
            const int n = t * factor + k;
            upTaps[k][t] = n > order ? 0.0 : upGain * sinc (n, order, cutoff) * window[n];
        }
    }

    const double downGain = cutoff / pi;
    for (int n = 0; n <= order; ++n)
        downTaps[n] = downGain * sinc (n, order, cutoff) * window[n];
}

} // namespace TKA
