#pragma once

#include "dsp/Compiler.h"
#include "dsp/Pair.h"

#include <cstddef>

namespace TKA
{

constexpr int maxOversamplingFactor = 4;
constexpr int upsamplerTapCount = 33;                                   // per phase
constexpr int maxDownsamplerTapCount = 32 * maxOversamplingFactor + 1; // 32 F + 1

using UpsamplerTaps = double[maxOversamplingFactor][upsamplerTapCount];
using DownsamplerTaps = double[maxDownsamplerTapCount];

// The interpolator's input is scaled up by this and the decimator's output
// down by it, around the nonlinear core.
constexpr double oversamplingScale = 8.70142984443495;

// F: 4 below 50 kHz, 2 below 100 kHz, else 1 (also for a NaN rate).
int oversamplingFactorFor (double sampleRate) noexcept;

// Dolph-Chebyshev window of length order + 1 (order even, at most 128) with
// 72 dB side lobes, normalised to 1 at its centre: window[0 .. order].
void dolphChebyshevWindow (int order, double* window) noexcept;

// Windowed-sinc interpolator (by phase and tap) and decimator for factor F.
// Unused entries are set to 0.
void designOversamplingFilters (int factor, UpsamplerTaps& upTaps, DownsamplerTaps& downTaps) noexcept;

// The interpolator for factor F on a lane type or a double T: F phase sums
// per base sample, each from the current input backwards.
template <int F, typename T>
struct Interpolator
{
    static constexpr std::size_t phases = F; // array bounds as sizes
    explicit Interpolator (const UpsamplerTaps& design) noexcept
    {
        for (int t = 0; t < upsamplerTapCount; ++t)
            for (int k = 0; k < F; ++k)
                taps[t][k] = broadcast<T> (design[k][t]);
    }

    // The sums for G consecutive base samples, worked tap by tap so that
    // G * F sums are under way at once; each keeps its own order. newest[g]
    // is sample g's input, newest[g - t] the one t samples before it.
    template <int G>
    TKA_ALWAYS_INLINE void run (const T* newest, T (*out)[maxOversamplingFactor]) const noexcept
    {
        constexpr std::size_t groupSize = G;
        T sum[groupSize][phases];
        for (int g = 0; g < G; ++g)
            for (int k = 0; k < F; ++k)
                sum[g][k] = broadcast<T> (0.0);

        for (int t = 0; t < upsamplerTapCount; ++t)
            for (int g = 0; g < G; ++g)
            {
                const T x = newest[g - t];
                for (int k = 0; k < F; ++k)
                    sum[g][k] = taps[t][k] * x + sum[g][k];
            }

        for (int g = 0; g < G; ++g)
            for (int k = 0; k < F; ++k)
                out[g][k] = sum[g][k];
    }

    T taps[upsamplerTapCount][phases];
};

// The decimator for factor F, read before a base sample's sub-samples are
// stored: over the last 32 F + 1 sub-samples, tap 0 takes the oldest, taps
// 1 .. 32 F the newest backwards, summed in that order. With the
// interpolator this delays the wet path by exactly 32 base-rate samples.
template <int F, typename T>
struct Decimator
{
    static constexpr int length = 32 * F + 1;
    static constexpr std::size_t tapCount = length; // an array bound as a size

    explicit Decimator (const DownsamplerTaps& design) noexcept
    {
        for (int t = 0; t < length; ++t)
            taps[t] = broadcast<T> (design[t]);
    }

    // The sums for G consecutive base samples side by side. past is the
    // history's end before the first sample's sub-samples.
    template <int G>
    TKA_ALWAYS_INLINE void run (const T* past, T* sums) const noexcept
    {
        constexpr std::size_t groupSize = G;
        T sum[groupSize];
        for (int g = 0; g < G; ++g)
            sum[g] = taps[0] * past[F * g - length];

        for (int t = 1; t < length; ++t)
            for (int g = 0; g < G; ++g)
                sum[g] = sum[g] + taps[t] * past[F * g - t];

        for (int g = 0; g < G; ++g)
            sums[g] = sum[g];
    }

    T taps[tapCount];
};

// One base sample of each on plain doubles: `recent` holds the 33 most recent
// base-rate inputs, oldest first; `history` the last 32 F + 1 sub-samples,
// oldest first.
template <int F>
inline void interpolate (const UpsamplerTaps& taps, const double* recent, double* out) noexcept
{
    double u[1][maxOversamplingFactor];
    Interpolator<F, double> (taps).template run<1> (recent + upsamplerTapCount - 1, u);
    for (int k = 0; k < F; ++k)
        out[k] = u[0][k];
}

template <int F>
inline double decimate (const DownsamplerTaps& taps, const double* history) noexcept
{
    double sum;
    Decimator<F, double> (taps).template run<1> (history + Decimator<F, double>::length, &sum);
    return sum;
}

} // namespace TKA
