#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace TKA
{

// The framework's newer approximatelyEqual with its default tolerances: equal
// when the difference is at most the smallest normal value, or at most epsilon
// times the larger magnitude; non-finite values must match exactly.
// Delete in favour of juce::approximatelyEqual once the framework provides it.
template <typename T>
constexpr bool approximatelyEqual (T a, T b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const T diff = std::abs (a - b);
    return diff <= std::numeric_limits<T>::min()
        || diff <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace TKA
