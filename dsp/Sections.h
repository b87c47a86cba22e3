#pragma once

#include "dsp/Compiler.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/Pair.h"
#include "dsp/Shapers.h"

namespace TKA
{

// The model's sections, each written once for T = double (the side chain,
// one value for all channels) or a lane type (Single, Pair, Wide: the
// channels side by side). Each holds its coefficients and its own state, so
// a block copies a section in from the design and the state it left, runs
// it, and copies the state back.

// First-order section, transposed direct form II.
template <typename T>
struct FirstOrderSection
{
    FirstOrderSection (const FilterCoefficients& f, T initialState) noexcept
        : b0 (broadcast<T> (f.b0)), b1 (broadcast<T> (f.b1)), a1 (broadcast<T> (f.a1)), state (initialState) {}

    TKA_ALWAYS_INLINE T process (T x) noexcept
    {
        const T y = b0 * x + state;
        state = b1 * x - a1 * y;
        return y;
    }

    T b0, b1, a1;
    T state;
};

// Biquad, transposed direct form II.
template <typename T>
struct BiquadSection
{
    BiquadSection (const FilterCoefficients& f, T initialState1, T initialState2) noexcept
        : b0 (broadcast<T> (f.b0)), b1 (broadcast<T> (f.b1)), a1 (broadcast<T> (f.a1)),
          b2 (broadcast<T> (f.b2)), a2 (broadcast<T> (f.a2)), state1 (initialState1), state2 (initialState2) {}

    TKA_ALWAYS_INLINE T process (T x) noexcept
    {
        const T y = b0 * x + state1;
        state1 = b1 * x - a1 * y + state2;
        state2 = b2 * x - a2 * y;
        return y;
    }

    T b0, b1, a1, b2, a2;
    T state1, state2;
};

// A clamped degree-7 shaper (the design is a Shaper); no state.
template <typename T>
struct ShaperSection
{
    explicit ShaperSection (const Shaper& shaper) noexcept
        : lower (broadcast<T> (shaper.lower)), upper (broadcast<T> (shaper.upper))
    {
        for (int i = 0; i <= shaperDegree; ++i)
            c[i] = broadcast<T> (shaper.coefficients[i]);
    }

    TKA_ALWAYS_INLINE T process (T x) const noexcept { return clampedPowerSeries (c, lower, upper, x); }

    T lower, upper;
    T c[shaperDegree + 1];
};

// The input and output stages: a core whose magnetisation s (held to -1 .. 1)
// reduces the drive as (1 - s^4), a high-pass that removes DC, and the core
// integrating the high-passed signal with a slow leak. Returns the
// high-passed signal.
template <typename T>
struct StageSection
{
    StageSection (const FilterCoefficients& highPassDesign, double inverseSampleRate, double coreRate,
                  double coreLeak, T highPassState, T coreState) noexcept
        : highPass (highPassDesign, highPassState), inverseRate (broadcast<T> (inverseSampleRate)),
          rate (broadcast<T> (coreRate)), leak (broadcast<T> (coreLeak)), core (coreState) {}

    TKA_ALWAYS_INLINE T process (T x) noexcept
    {
        T s = core;
        const T s2 = s * s;
        const T driven = (broadcast<T> (1.0) - s2 * s2) * x;
        const T w = highPass.process (driven);
        s = ((w * inverseRate) * rate - leak * s) + s;
        s = atLeast (broadcast<T> (-1.0), s);
        s = atMost (s, broadcast<T> (1.0));
        core = s;
        return w;
    }

    FirstOrderSection<T> highPass;
    T inverseRate, rate, leak;
    T core;
};

} // namespace TKA
