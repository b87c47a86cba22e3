#pragma once

#include "dsp/Compiler.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/Shapers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace TKA
{

// The gain cell's gain at rest in Compress mode; the gain-reduction value is
// measured against it.
constexpr double restGain = 0.4191711483700089;

// Resistor network around the detector cell (ohms).
constexpr double networkShunt = 100000.0;   // in parallel with the cell, and again after the mode resistor
constexpr double networkDivider = 68000.0;  // the divider's lower leg

// The coupling capacitor's load: 2.2k in parallel with 220k, ahead of an
// 1800 ohm series resistor and a 10 uF capacitor. Built once on first use.
struct CouplingNetwork
{
    double loadResistance; // about 2178.2178 ohms
    double cornerFrequency; // about 4.0007 Hz
};
const CouplingNetwork& couplingNetwork();

struct GainCellOutput
{
    double gain;
    double ratio; // divider ratio, fed back to the side-chain input
};

// The network as drawn: cell in parallel with 100k, the mode resistance in
// series, that in parallel with 100k, divided against 68k.
inline GainCellOutput gainCellNetworkLiteral (double conductance, double darkConductance, double modeResistance) noexcept
{
    const double rc = 1.0 / (conductance + darkConductance);
    const double rp = rc * networkShunt / (rc + networkShunt);
    const double rs = modeResistance + rp;
    const double rt = rs * networkShunt / (rs + networkShunt);
    const double m = rt / (rt + networkDivider);
    return { (rp / rs) * m, m };
}

// The same network with the resistances eliminated, so the cell's new
// conductance reaches the fed-back ratio through one multiply-add and one
// division instead of four divisions in a row. With A the shunt, K the divider
// leg, M the mode resistance and G = c + dark the cell's total conductance:
// u = 1 + A G, w = M u + A, den = (A + K) w + K A u, ratio = A w / den and
// gain = A^2 / den. Expanded in c, den = R + S c and A w = T + V c, with the
// coefficients below fixed by M alone. Every term is positive, so this agrees
// with the literal form to a few units in the last place.
struct GainCellCoefficients
{
    explicit GainCellCoefficients (double modeResistance, double darkConductance) noexcept
    {
        constexpr double a = networkShunt;
        constexpr double k = networkDivider;
        const double p = (a + k) * modeResistance + k * a;
        s = p * a;
        r = (p + (a + k) * a) + s * darkConductance;
        v = (a * a) * modeResistance;
        t = (a * modeResistance + a * a) + v * darkConductance;
    }

    GainCellOutput operator() (double conductance) const noexcept
    {
        const double den = r + s * conductance;
        return { (networkShunt * networkShunt) / den, (t + v * conductance) / den };
    }

    double r, s, t, v;
};

inline GainCellOutput gainCellNetwork (double conductance, double darkConductance, double modeResistance) noexcept
{
    return GainCellCoefficients (modeResistance, darkConductance) (conductance);
}

// The conductance the detector cell heads for, given the band-passed drive.
inline double detectorTarget (double drive, double exponent, double scale) noexcept
{
    const double z = -exponent / (std::abs (drive) + DBL_EPSILON);
    // exp underflows to exactly 0 below about -745.13: skip the call there,
    // which keeps quiet passages cheap and changes no result.
    return z < -746.0 ? 0.0 : std::exp (z) * scale;
}

// Square-law approach of the cell toward its target, rising and falling at
// different rates, never below 0 (a NaN gives 0).
inline double detectorStep (double conductance, double target, double riseRate, double fallRate) noexcept
{
    const double d = target - conductance;
    const double rate = d > 0.0 ? riseRate : fallRate;
    return std::max (0.0, conductance + d * d * rate);
}

//==============================================================================
// The detector and the network as the model runs them: the same results as
// detectorTarget, detectorStep and gainCellNetwork in a row to about 1e-13
// relative (tested against the literal forms), with a shorter serial chain.
//
// - The target scale * exp (-exponent / a), a = |drive| + eps, is worked as
//   scale * 2^(t / 64) with t = (-exponent * 64 / ln 2) / a: the division
//   feeds the exponent split directly, 2^(j / 64) comes from a table and the
//   rest from a degree-5 polynomial, so there is no library call and no
//   branch. t carries the rounding the literal z = -exponent / a carries, so
//   the two agree to a few units in the last place times |z|. Below z = -707
//   the target is 0 where the literal form gives at most 2^-1020 times the
//   scale: no conductance or gain changes by more than 1e-300.
// - The network's denominator and ratio numerator are linear in the new
//   conductance c + d^2 rate, so their parts in the previous conductance are
//   formed while the drive is still on its way, and only d^2 times a
//   precomputed product remains after the target.
// x > 0 ? a : b, as a mask rather than a branch where the target has one.
inline double pickIfPositive (double x, double a, double b) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128d mask = _mm_cmpgt_sd (_mm_set_sd (x), _mm_setzero_pd());
    return _mm_cvtsd_f64 (_mm_or_pd (_mm_and_pd (mask, _mm_set_sd (a)), _mm_andnot_pd (mask, _mm_set_sd (b))));
#else
    return x > 0.0 ? a : b;
#endif
}

namespace detail
{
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
} // namespace detail

struct DetectorCell
{
    DetectorCell (double exponent, double scaleToUse, double riseRateToUse, double fallRateToUse) noexcept
        : numerator (-exponent * 0x1.71547652b82fep+6), // -exponent * 64 / ln 2
          scale (scaleToUse), riseRate (riseRateToUse), fallRate (fallRateToUse) {}

    TKA_ALWAYS_INLINE double target (double drive) const noexcept
    {
        constexpr double lowest = -65280.0; // 2^-1020
        constexpr double shift = 0x1.8p52;   // rounds to an integer in the low bits
        constexpr std::uint64_t shiftBits = 0x4338000000000000ull;

        const double t = numerator / (std::abs (drive) + DBL_EPSILON);
        // Quiet passages skip the rest, as the literal form skips its exp call.
        if (t < lowest)
            return 0.0;

        const double kd = t + shift; // a NaN passes on
        const double n = kd - shift;
        const double f = t - n; // |f| <= 1/2

        // 2^(j / 64) from the table, times 2^w added to its exponent, for
        // t = 64 w + j rounded. With SSE2 the exponent is worked in the vector
        // unit, so only the table index takes the trip to an integer register.
#if defined(__SSE2__) || defined(_M_X64)
        const __m128i bits = _mm_castpd_si128 (_mm_set1_pd (kd));
        const int index = _mm_cvtsi128_si32 (bits) & 63; // the shift's low bits are 0
        const __m128i exponent = _mm_sub_epi64 (_mm_slli_epi64 (_mm_srli_epi64 (bits, 6), 52),
                                                _mm_set1_epi64x (static_cast<long long> ((shiftBits >> 6) << 52)));
        const __m128i powerBits = _mm_add_epi64 (_mm_castpd_si128 (_mm_load_sd (detail::exp2Sixtyfourths + index)), exponent);
        const double scaled = _mm_cvtsd_f64 (_mm_castsi128_pd (powerBits)) * scale;
#else
        std::uint64_t bits;
        std::memcpy (&bits, &kd, sizeof bits);
        const auto whole = static_cast<std::int64_t> (bits - shiftBits);
        std::uint64_t powerBits;
        std::memcpy (&powerBits, &detail::exp2Sixtyfourths[whole & 63], sizeof powerBits);
        powerBits += static_cast<std::uint64_t> (whole >> 6) << 52;
        double power;
        std::memcpy (&power, &powerBits, sizeof power);
        const double scaled = power * scale;
#endif

        // 2^(f / 64) - 1 = e^(f ln 2 / 64) - 1 to degree 5 (error below 4e-17).
        constexpr double a1 = 0x1.62e42fefa39efp-7, a2 = 0x1.ebfbdff82c58fp-15, a3 = 0x1.c6b08d704a0c0p-23,
                         a4 = 0x1.3b2ab6fba4e77p-31, a5 = 0x1.5d87fe78a6731p-40;
        const double f2 = f * f;
        const double p = (a1 * f + f2 * (a2 + a3 * f)) + (f2 * f2) * (a4 + a5 * f);
        return scaled + scaled * p;
    }

    // The network's denominator and ratio numerator at the new conductance;
    // ratio = numerator / denominator, gain = shunt^2 / denominator.
    struct NetworkPoint
    {
        double numerator, denominator;
    };

    // The network's slopes times each rate, formed once per set of
    // coefficients so the new conductance's share needs one product.
    struct Slopes
    {
        Slopes (const DetectorCell& detector, const GainCellCoefficients& cell) noexcept
            : denominatorRise (cell.s * detector.riseRate), denominatorFall (cell.s * detector.fallRate),
              numeratorRise (cell.v * detector.riseRate), numeratorFall (cell.v * detector.fallRate) {}

        double denominatorRise, denominatorFall, numeratorRise, numeratorFall;
    };

    // Moves the conductance one step toward the drive's target and returns
    // the network at the new conductance.
    TKA_ALWAYS_INLINE NetworkPoint advance (double& conductance, double drive, const GainCellCoefficients& cell,
                                            const Slopes& slopes) const noexcept
    {
        const double c = conductance;
        const double den0 = cell.r + cell.s * c;
        const double num0 = cell.t + cell.v * c;

        // The rate is picked without a branch while d * d is formed: the
        // sign of d is as good as random while the cell follows programme.
        const double d = target (drive) - c;
        const double e = d * d;
        const double rate = pickIfPositive (d, riseRate, fallRate);
        const double denominatorSlope = pickIfPositive (d, slopes.denominatorRise, slopes.denominatorFall);
        const double numeratorSlope = pickIfPositive (d, slopes.numeratorRise, slopes.numeratorFall);
        const double next = c + e * rate;

        // The cell stops at 0 (a NaN gives 0): only at rest, where the
        // target and the conductance are both 0, or after a NaN.
        if (TKA_UNLIKELY (! (next > 0.0)))
        {
            conductance = 0.0;
            return { cell.t, cell.r };
        }
        conductance = next;
        return { num0 + numeratorSlope * e, den0 + denominatorSlope * e };
    }

    GainCellOutput step (double& conductance, double drive, const GainCellCoefficients& cell) const noexcept
    {
        const auto point = advance (conductance, drive, cell, Slopes (*this, cell));
        return { (networkShunt * networkShunt) / point.denominator, point.numerator / point.denominator };
    }

    double numerator, scale, riseRate, fallRate;
};

} // namespace TKA
