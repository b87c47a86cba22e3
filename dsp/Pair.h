#pragma once

#include "dsp/Compiler.h"

#include <cmath>

#if defined(TKA_MODEL_AVX2)
 #include <immintrin.h>
#endif

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TKA_PAIR_SSE2 1
#else
 #define TKA_PAIR_SSE2 0
#endif

namespace TKA
{

// Two doubles, one per stereo channel, worked on together. Each lane rounds
// exactly as the scalar code would (multiplyAdd fuses in both or in
// neither), so a stereo pass gives the same bits as two mono ones.
struct Pair
{
    static constexpr int lanes = 2;

#if TKA_PAIR_SSE2
    __m128d v;

    static Pair of (double left, double right) noexcept { return { _mm_set_pd (right, left) }; }
    static Pair fill (double x) noexcept { return { _mm_set1_pd (x) }; }
    static Pair gather (const double* left, const double* right) noexcept
    {
        return { _mm_loadh_pd (_mm_load_sd (left), right) };
    }

    static Pair from (const double* values) noexcept { return { _mm_loadu_pd (values) }; }
    void to (double* values) const noexcept { _mm_storeu_pd (values, v); }

    double left() const noexcept { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Pair operator+ (Pair a, Pair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Pair operator- (Pair a, Pair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Pair operator* (Pair a, Pair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Pair operator/ (Pair a, Pair b) noexcept { return { _mm_div_pd (a.v, b.v) }; }

    // std::max (lower, x) and std::min (x, upper) per lane, NaN included.
    friend Pair atLeast (Pair lower, Pair x) noexcept { return { _mm_max_pd (x.v, lower.v) }; }
    friend Pair atMost (Pair x, Pair upper) noexcept { return { _mm_min_pd (upper.v, x.v) }; }
#else
    double l, r;

    static Pair of (double left, double right) noexcept { return { left, right }; }
    static Pair fill (double x) noexcept { return { x, x }; }
    static Pair gather (const double* left, const double* right) noexcept { return { *left, *right }; }
    static Pair from (const double* values) noexcept { return { values[0], values[1] }; }
    void to (double* values) const noexcept
    {
        values[0] = l;
        values[1] = r;
    }

    double left() const noexcept { return l; }
    double right() const noexcept { return r; }

    friend Pair operator+ (Pair a, Pair b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend Pair operator- (Pair a, Pair b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend Pair operator* (Pair a, Pair b) noexcept { return { a.l * b.l, a.r * b.r }; }
    friend Pair operator/ (Pair a, Pair b) noexcept { return { a.l / b.l, a.r / b.r }; }

    friend Pair atLeast (Pair lower, Pair x) noexcept
    {
        return { lower.l < x.l ? x.l : lower.l, lower.r < x.r ? x.r : lower.r };
    }
    friend Pair atMost (Pair x, Pair upper) noexcept
    {
        return { upper.l < x.l ? upper.l : x.l, upper.r < x.r ? upper.r : x.r };
    }
#endif
};

// One channel with the same interface, so one loop serves mono and stereo.
struct Single
{
    static constexpr int lanes = 1;

    double v;

    static Single of (double left, double) noexcept { return { left }; }
    static Single fill (double x) noexcept { return { x }; }
    static Single gather (const double* left, const double*) noexcept { return { *left }; }
    static Single from (const double* values) noexcept { return { values[0] }; }
    void to (double* values) const noexcept { values[0] = v; }

    double left() const noexcept { return v; }
    double right() const noexcept { return v; }

    friend Single operator+ (Single a, Single b) noexcept { return { a.v + b.v }; }
    friend Single operator- (Single a, Single b) noexcept { return { a.v - b.v }; }
    friend Single operator* (Single a, Single b) noexcept { return { a.v * b.v }; }
    friend Single operator/ (Single a, Single b) noexcept { return { a.v / b.v }; }

    friend Single atLeast (Single lower, Single x) noexcept { return { lower.v < x.v ? x.v : lower.v }; }
    friend Single atMost (Single x, Single upper) noexcept { return { upper.v < x.v ? upper.v : x.v }; }
};

// Up to eight channels with the same interface, for layouts beyond stereo;
// lanes past the channel count carry zeros and are never read back.
struct Wide
{
    static constexpr int lanes = 8;

    double v[lanes];

    static Wide fill (double x) noexcept
    {
        Wide w;
        for (int i = 0; i < lanes; ++i)
            w.v[i] = x;
        return w;
    }
    static Wide from (const double* values) noexcept
    {
        Wide w;
        for (int i = 0; i < lanes; ++i)
            w.v[i] = values[i];
        return w;
    }
    void to (double* values) const noexcept
    {
        for (int i = 0; i < lanes; ++i)
            values[i] = v[i];
    }

    template <typename Op>
    static Wide each (Wide a, Wide b, Op op) noexcept
    {
        Wide w;
        for (int i = 0; i < lanes; ++i)
            w.v[i] = op (a.v[i], b.v[i]);
        return w;
    }

    friend Wide operator+ (Wide a, Wide b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x + y; });
    }
    friend Wide operator- (Wide a, Wide b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x - y; });
    }
    friend Wide operator* (Wide a, Wide b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x * y; });
    }
    friend Wide operator/ (Wide a, Wide b) noexcept
    {
        return each (a, b, [] (double x, double y) { return x / y; });
    }

    friend Wide atLeast (Wide lower, Wide x) noexcept
    {
        return each (lower, x, [] (double l, double y) { return l < y ? y : l; });
    }
    friend Wide atMost (Wide x, Wide upper) noexcept
    {
        return each (x, upper, [] (double y, double u) { return u < y ? u : y; });
    }
};

// The sections are written once for a lane type or a plain double (the side
// chain, which runs one value for all channels); these give a double the
// lane types' broadcast and clamps, with std::max's and std::min's results.
template <typename T>
inline T broadcast (double x) noexcept
{
    return T::fill (x);
}

template <>
inline double broadcast<double> (double x) noexcept
{
    return x;
}

inline double atLeast (double lower, double x) noexcept { return lower < x ? x : lower; }
inline double atMost (double x, double upper) noexcept { return upper < x ? upper : x; }

// a * b + c per lane: fused in the model's AVX2 and FMA compilation, else
// rounded twice as written. Every lane type rounds alike, so mono, stereo and
// wider layouts keep giving the same bits per channel.
TKA_ALWAYS_INLINE double multiplyAdd (double a, double b, double c) noexcept
{
#if defined(TKA_MODEL_AVX2)
    return std::fma (a, b, c);
#else
    return a * b + c;
#endif
}

TKA_ALWAYS_INLINE Pair multiplyAdd (Pair a, Pair b, Pair c) noexcept
{
#if defined(TKA_MODEL_AVX2)
    return { _mm_fmadd_pd (a.v, b.v, c.v) };
#else
    return a * b + c;
#endif
}

TKA_ALWAYS_INLINE Single multiplyAdd (Single a, Single b, Single c) noexcept { return { multiplyAdd (a.v, b.v, c.v) }; }

TKA_ALWAYS_INLINE Wide multiplyAdd (Wide a, Wide b, Wide c) noexcept
{
    Wide w;
    for (int i = 0; i < Wide::lanes; ++i)
        w.v[i] = multiplyAdd (a.v[i], b.v[i], c.v[i]);
    return w;
}

} // namespace TKA
