#pragma once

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

// Interpolation: `recent` holds the 33 most recent base-rate inputs, oldest
// first (recent[32] is the current one). out[k] for k < F, each summed from
// the current input backwards.
template <int F>
inline void interpolate (const UpsamplerTaps& taps, const double* recent, double* out) noexcept
{
    for (int k = 0; k < F; ++k)
    {
        double sum = 0.0;
        for (int t = 0; t < upsamplerTapCount; ++t)
            sum = taps[k][t] * recent[upsamplerTapCount - 1 - t] + sum;
        out[k] = sum;
    }
}

// Decimation, read before this base sample's sub-samples are stored:
// `history` holds the last 32 F + 1 sub-samples, oldest first. Tap 0 takes the
// oldest, taps 1 .. 32 F the newest backwards, summed in that order. With
// the interpolator this delays the wet path by exactly 32 base-rate samples.
//
// The sum is one serial chain of 32 F additions; the model splits it into F
// runs of 32 terms (decimateStart, then decimateRun for run 0 .. F-1) and
// interleaves them with the side chain, which gives the same result.
inline double decimateStart (const DownsamplerTaps& taps, const double* history) noexcept
{
    return taps[0] * history[0];
}

template <int F>
inline double decimateRun (const DownsamplerTaps& taps, const double* history, double sum, int run) noexcept
{
    constexpr int length = 32 * F + 1;
    const int first = 32 * run + 1;
    for (int t = first; t < first + 32; ++t)
        sum = sum + taps[t] * history[length - t];
    return sum;
}

template <int F>
inline double decimate (const DownsamplerTaps& taps, const double* history) noexcept
{
    double sum = decimateStart (taps, history);
    for (int run = 0; run < F; ++run)
        sum = decimateRun<F> (taps, history, sum, run);
    return sum;
}

} // namespace TKA
