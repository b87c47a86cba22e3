#pragma once

#include "dsp/FilterCoefficients.h"

#include <algorithm>

namespace TKA
{

// The input and output stages: a core whose magnetisation s (held to -1 .. 1)
// reduces the drive as (1 - s^4), a high-pass that removes DC, and the core
// integrating the high-passed signal with a slow leak. Returns the high-passed
// signal.
struct StageCore
{
    const FilterCoefficients& highPass;
    double inverseSampleRate;
    double coreRate;
    double coreLeak;

    double process (double x, double& coreState, double& highPassState) const noexcept
    {
        double s = coreState;
        const double s2 = s * s;
        const double driven = (1.0 - s2 * s2) * x;
        const double w = processFirstOrder (highPass, driven, highPassState);
        s = ((w * inverseSampleRate) * coreRate - coreLeak * s) + s;
        s = std::max (-1.0, s);
        s = std::min (s, 1.0);
        coreState = s;
        return w;
    }
};

} // namespace TKA
