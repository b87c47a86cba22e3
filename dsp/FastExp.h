#pragma once

#include "dsp/Compiler.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace TKA
{

namespace detail
{
// clang-format off
alignas (64) static constexpr double exp2Sixtyfourths[64] {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};
// clang-format on
} // namespace detail

// scale * 2^(t / 64), the detector's exponential without a library call:
// t = 64 w + j rounded to an integer, 2^(j / 64) from the table, 2^w added to
// its exponent, and the remainder 2^(f / 64), |f| <= 1/2, from a degree-5
// polynomial. Below t = -65280 (2^-1020) the result is 0; a NaN passes on.
constexpr double lowestExp2Sixtyfourths = -65280.0; // 2^-1020
constexpr double exp2RoundingShift = 0x1.8p52;      // t + shift rounds t to an integer in the low bits

// table[j] times 2^w for kd = t + exp2RoundingShift, t = 64 w + j rounded.
// With SSE2 the exponent is worked in the vector unit, so only the table
// index takes the trip to an integer register.
TKA_ALWAYS_INLINE double exp2SixtyfourthsPower (double kd, const double* table) noexcept
{
    constexpr std::uint64_t shiftBits = 0x4338000000000000ull;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i bits = _mm_castpd_si128 (_mm_set1_pd (kd));
    const int index = _mm_cvtsi128_si32 (bits) & 63; // the shift's low bits are 0
    const __m128i exponent = _mm_sub_epi64 (_mm_slli_epi64 (_mm_srli_epi64 (bits, 6), 52),
                                            _mm_set1_epi64x (static_cast<long long> ((shiftBits >> 6) << 52)));
    const __m128i powerBits = _mm_add_epi64 (_mm_castpd_si128 (_mm_load_sd (table + index)), exponent);
    return _mm_cvtsd_f64 (_mm_castsi128_pd (powerBits));
#else
    std::uint64_t bits;
    std::memcpy (&bits, &kd, sizeof bits);
    const auto whole = static_cast<std::int64_t> (bits - shiftBits);
    std::uint64_t powerBits;
    std::memcpy (&powerBits, &table[whole & 63], sizeof powerBits);
    powerBits += static_cast<std::uint64_t> (whole >> 6) << 52;
    double power;
    std::memcpy (&power, &powerBits, sizeof power);
    return power;
#endif
}

// 2^(f / 64) - 1 = e^(f ln 2 / 64) - 1 to degree 5 (error below 4e-17).
TKA_ALWAYS_INLINE double exp2SixtyfourthsRemainder (double f) noexcept
{
    constexpr double a1 = 0x1.62e42fefa39efp-7, a2 = 0x1.ebfbdff82c58fp-15, a3 = 0x1.c6b08d704a0c0p-23,
                     a4 = 0x1.3b2ab6fba4e77p-31, a5 = 0x1.5d87fe78a6731p-40;
    const double f2 = f * f;
    return (a1 * f + f2 * (a2 + a3 * f)) + (f2 * f2) * (a4 + a5 * f);
}

TKA_ALWAYS_INLINE double scaledExp2Sixtyfourths (double t, double scale) noexcept
{
    // Quiet passages skip the rest, as the literal form skips its exp call.
    if (t < lowestExp2Sixtyfourths)
        return 0.0;

    const double kd = t + exp2RoundingShift; // a NaN passes on
    const double n = kd - exp2RoundingShift;
    const double f = t - n; // |f| <= 1/2

    const double scaled = exp2SixtyfourthsPower (kd, detail::exp2Sixtyfourths) * scale;
    return scaled + scaled * exp2SixtyfourthsRemainder (f);
}

} // namespace TKA
