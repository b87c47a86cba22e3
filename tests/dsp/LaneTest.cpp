/*
 * Feeds pairs of ordinary and special doubles through the two-lane and one-lane types and compares
 * the lanes with plain scalar arithmetic and std::max/std::min.
 */
#include <gtest/gtest.h>

#include "dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace TKA
{

// The lane types must round and clamp exactly as the scalar code they stand
// in for, NaN included, so mono and stereo passes give the scalar loop's bits.
TEST (Lanes, PairAndSingleMatchTheScalarOperations)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] { -2.5, -1.0, -0.0, 0.0, 1e-300, 0.3333333333333333, 1.0, 7.25e10, nan };

    for (double a : values)
    {
        for (double b : values)
        {
            // p and q hold the same two values in opposite lanes, so a left result is checked as a
            // op b and a right result as b op a.
            const Pair p = Pair::of (a, b), q = Pair::of (b, a);
            const Single s = Single::of (a, 0.0), t = Single::of (b, 0.0);

            // Two NaNs match whatever their payload. Otherwise the bits must match, so 0.0 and
            // -0.0 differ although == calls them equal.
            auto same = [] (double x, double y) { return (std::isnan (x) && std::isnan (y)) || std::memcmp (&x, &y, sizeof x) == 0; };

            EXPECT_TRUE (same ((p + q).left(), a + b));
            EXPECT_TRUE (same ((p - q).right(), b - a));
            EXPECT_TRUE (same ((p * q).left(), a * b));
            EXPECT_TRUE (same ((p / q).right(), b / a));
            EXPECT_TRUE (same ((s * t).left(), a * b));

            // Argument order matters: std::max (1.0, nan) returns 1.0 but std::max (nan, 1.0)
            // returns nan, and 0.0 against -0.0 returns the first.
            EXPECT_TRUE (same (atLeast (p, q).left(), std::max (a, b))) << a << " " << b;
            EXPECT_TRUE (same (atMost (p, q).left(), std::min (a, b))) << a << " " << b;
            EXPECT_TRUE (same (atLeast (s, t).left(), std::max (a, b))) << a << " " << b;
            EXPECT_TRUE (same (atMost (s, t).left(), std::min (a, b))) << a << " " << b;
        }
    }

    const double left = 1.5, right = -4.0;
    EXPECT_EQ (Pair::gather (&left, &right).left(), 1.5);
    EXPECT_EQ (Pair::gather (&left, &right).right(), -4.0);
    EXPECT_EQ (Pair::fill (2.0).right(), 2.0);
}

} // namespace TKA
