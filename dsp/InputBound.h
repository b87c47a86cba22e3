#pragma once

#include <algorithm>
#include <cmath>

namespace TKA
{

// Far above any programme level (+24 dBFS), yet low enough that the stages
// and the detector come back from it within seconds.
constexpr double inputLimit = 16.0;

// A sample as it enters the model (and the dry line): a non-finite one
// enters as silence so it cannot poison the filter, core and detector
// states; a finite one is held to +-inputLimit, so an absurd burst leaves the
// model no more driven than a burst at that level. Every sample up to it
// passes unchanged.
inline double boundedInput (double x) noexcept
{
    return std::isfinite (x) ? std::min (std::max (x, -inputLimit), inputLimit) : 0.0;
}

} // namespace TKA
