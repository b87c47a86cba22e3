#pragma once

#include "dsp/FilterCoefficients.h"

namespace TKA
{

constexpr double twoPi = 6.283185307179586;

// Every section is a bilinear transform pre-warped to its corner omega
// (radians per second), designed at the rate it is given.

// The corner omega to design with for a corner at `hz`: that frequency while
// it lies below the clamp frequency, else the clamp frequency itself.
inline double cornerOmega (double hz, double clampHz) noexcept
{
    return twoPi * (hz < clampHz ? hz : clampHz);
}

FilterCoefficients designFirstOrderHighPass (double omega, double rate, double gain = 1.0) noexcept;
FilterCoefficients designFirstOrderLowPass (double omega, double rate) noexcept;

// Gain `gainAbove` above the corner, 1 at DC.
FilterCoefficients designFirstOrderHighShelf (double omega, double rate, double gainAbove) noexcept;

// The biquad that runs a first-order low-pass and a first-order high-pass in series.
FilterCoefficients multiplyFirstOrder (const FilterCoefficients& lowPass, const FilterCoefficients& highPass) noexcept;

// Second-order low-pass (the needle's ballistics), direct form I coefficients.
FilterCoefficients designSecondOrderLowPass (double omega, double rate, double q) noexcept;

} // namespace TKA
