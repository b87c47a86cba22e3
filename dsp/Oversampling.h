#pragma once

#include "dsp/Compiler.h"
#include "dsp/Pair.h"

#include <cstddef>
#include <type_traits>

#if defined(TKA_MODEL_AVX2)
 #include <immintrin.h>
#endif

namespace TKA
{

#if defined(TKA_MODEL_AVX2)
// The AVX2 compilation runs the oversampling sums of several consecutive base
// samples in one 256-bit register: 4 / lanes of them for mono and stereo,
// whose lane types are plain doubles in memory.
template <typename T>
constexpr int samplesPerWideRegister = std::is_same_v<T, Pair> ? 2 : std::is_same_v<T, Single> ? 4
                                                                                               : 0;
static_assert (sizeof (Pair) == 2 * sizeof (double) && sizeof (Single) == sizeof (double));

// taps * x + sum, fused (the AVX2 compilation has FMA).
TKA_ALWAYS_INLINE __m256d wideMultiplyAdd (__m256d taps, __m256d x, __m256d sum) noexcept
{
    return _mm256_fmadd_pd (taps, x, sum);
}
#endif

constexpr int maxOversamplingFactor = 4;
constexpr int upsamplerTapCount = 33;                                  // per phase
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
#if defined(TKA_MODEL_AVX2)
        constexpr int w = samplesPerWideRegister<T>;
        if constexpr (w > 0 && G % w == 0)
        {
            // Sample g's inputs are contiguous with sample g + 1's: one load
            // brings the w samples' inputs for a tap, each sum in its order.
            constexpr int lanes = T::lanes;
            constexpr int vectors = G / w;
            const double* x0 = reinterpret_cast<const double*> (newest);
            __m256d sum[static_cast<std::size_t> (vectors)][phases];
            for (int v = 0; v < vectors; ++v)
                for (int k = 0; k < F; ++k)
                    sum[v][k] = _mm256_setzero_pd();
            for (int t = 0; t < upsamplerTapCount; ++t)
                for (int v = 0; v < vectors; ++v)
                {
                    const __m256d x = _mm256_loadu_pd (x0 + (v * w - t) * lanes);
                    for (int k = 0; k < F; ++k)
                        sum[v][k] = wideMultiplyAdd (_mm256_broadcast_sd (reinterpret_cast<const double*> (&taps[t][k])), x, sum[v][k]);
                }
            for (int v = 0; v < vectors; ++v)
                for (int k = 0; k < F; ++k)
                {
                    alignas (32) double lane[4];
                    _mm256_store_pd (lane, sum[v][k]);
                    for (int j = 0; j < w; ++j)
                        out[v * w + j][k] = T::from (lane + j * lanes);
                }
            return;
        }
#endif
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
                    sum[g][k] = multiplyAdd (taps[t][k], x, sum[g][k]);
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
#if defined(TKA_MODEL_AVX2)
        if constexpr (std::is_same_v<T, Pair> && G % 2 == 0)
        {
            // Two samples' sums per register, each in its order; their
            // inputs lie F entries apart.
            constexpr int vectors = G / 2;
            const double* p = reinterpret_cast<const double*> (past);
            auto both = [p] (int g, int t) noexcept {
                return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p + 2 * (F * g - t))),
                                             _mm_loadu_pd (p + 2 * (F * (g + 1) - t)), 1);
            };
            __m256d sum[static_cast<std::size_t> (vectors)];
            for (int v = 0; v < vectors; ++v)
                sum[v] = _mm256_mul_pd (_mm256_broadcast_sd (reinterpret_cast<const double*> (&taps[0])), both (2 * v, length));
            for (int t = 1; t < length; ++t)
                for (int v = 0; v < vectors; ++v)
                    sum[v] = wideMultiplyAdd (_mm256_broadcast_sd (reinterpret_cast<const double*> (&taps[t])), both (2 * v, t), sum[v]);
            for (int v = 0; v < vectors; ++v)
            {
                alignas (32) double lane[4];
                _mm256_store_pd (lane, sum[v]);
                sums[2 * v] = T::from (lane);
                sums[2 * v + 1] = T::from (lane + 2);
            }
            return;
        }
#endif
        constexpr std::size_t groupSize = G;
        T sum[groupSize];
        for (int g = 0; g < G; ++g)
            sum[g] = taps[0] * past[F * g - length];

        for (int t = 1; t < length; ++t)
            for (int g = 0; g < G; ++g)
                sum[g] = multiplyAdd (taps[t], past[F * g - t], sum[g]);

        for (int g = 0; g < G; ++g)
            sums[g] = sum[g];
    }

    T taps[tapCount];
};

} // namespace TKA
