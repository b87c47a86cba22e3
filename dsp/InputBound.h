#pragma once

#include <cmath>

namespace TKA
{

// A sample as it enters the model (and the dry line): a non-finite one
// enters as silence so it cannot poison the filter, core and detector
// states; a finite one passes unchanged.
inline double boundedInput (double x) noexcept
{
    return std::isfinite (x) ? x : 0.0;
}

} // namespace TKA
