#pragma once

#include "dsp/Compiler.h"
#include "dsp/FastExp.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/Sections.h"
#include "dsp/Shapers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(TKA_MODEL_AVX2)
 #include <immintrin.h>
#elif defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace TKA
{

// The gain cell's gain at rest in Compress mode; the gain-reduction value is
// measured against it.
constexpr double restGain = 0.4191711483700089;

// The gain meter shows the cell's gain times this.
constexpr double gainMeterScale = 1.70595;

// Resistor network around the detector cell (ohms).
constexpr double networkShunt = 100000.0;  // in parallel with the cell, and again after the mode resistor
constexpr double networkDivider = 68000.0; // the divider's lower leg

// The coupling capacitor's load: 2.2k in parallel with 220k, ahead of an
// 1800 ohm series resistor and a 10 uF capacitor. Built once on first use.
struct CouplingNetwork
{
    double loadResistance;  // about 2178.2178 ohms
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

// The detector's constants, with a target and a step that give the same
// results as detectorTarget, detectorStep and gainCellNetwork in a row to
// about 1e-13 relative (tested against the literal forms) on a shorter serial
// chain. SideChain::step runs the same step folded further into the chain.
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
struct DetectorCell
{
    DetectorCell (double exponent, double targetScale, double rise, double fall) noexcept
        : numerator (-exponent * 0x1.71547652b82fep+6), // -exponent * 64 / ln 2
          scale (targetScale), riseRate (rise), fallRate (fall)
    {}

    TKA_ALWAYS_INLINE double target (double drive) const noexcept
    {
        return scaledExp2Sixtyfourths (numerator / (std::abs (drive) + DBL_EPSILON), scale);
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

//==============================================================================
// c[0] + c[1] x + ... + c[N] x^N split into pairs and pairs of pairs
// (Estrin), so the sum is three multiply-adds deep after x^4 instead of N.
template <int N>
TKA_ALWAYS_INLINE double estrin (const double* c, double x, double x2, double x4) noexcept
{
    static_assert (N == 3 || N == 5 || N == 7, "odd degrees up to 7");
    const double p01 = multiplyAdd (c[1], x, c[0]);
    const double p23 = multiplyAdd (c[3], x, c[2]);
    const double low = multiplyAdd (p23, x2, p01);
    if constexpr (N == 3)
    {
        (void) x4;
        return low;
    }
    else if constexpr (N == 5)
        return multiplyAdd (multiplyAdd (c[5], x, c[4]), x4, low);
    else
    {
        const double p45 = multiplyAdd (c[5], x, c[4]);
        const double p67 = multiplyAdd (c[7], x, c[6]);
        return multiplyAdd (multiplyAdd (p67, x2, p45), x4, low);
    }
}

// x > 0 ? a : b where only the sign matters: in the AVX2 compilation a blend
// on the sign bit, one instruction. The two differ at +0 and NaN only, where
// the pick changes nothing (d = 0 moves nothing; a NaN step stops the cell at
// 0).
TKA_ALWAYS_INLINE double pickBySign (double x, double a, double b) noexcept
{
#if defined(TKA_MODEL_AVX2)
    return _mm_cvtsd_f64 (_mm_blendv_pd (_mm_set_sd (a), _mm_set_sd (b), _mm_set_sd (x)));
#else
    return pickIfPositive (x, a, b);
#endif
}

// The linked side chain and the gain cell, one oversampled step: the scaled
// channel mean in, the cell's gain out, the divider ratio fed back to the
// next step's input. Each section holds its own state, so a block copies the
// whole chain in, runs it and copies it back.
//
// The serial chain from one step's detector to the next is shortened by
// folding, each an equivalent form of the sections in a row (within a few
// units in the last place; the sections' states still run as written):
// - the fed-back ratio is not divided out: with the network's numerator N
//   and denominator D linear in the conductance, the high-pass output
//   b0 m N / D + s is (b0 m N + s D) / D, one quotient after the
//   conductance;
// - the shelf and the coupling high-pass are linear, so after the shaper
//   they are one polynomial whose constant term carries their states;
// - the band-pass's b0 and first state join the drive curve's numerator, and
//   with the curve's denominator q > 0 over its range, the detector's
//   |y| + eps is (|b0 n + s1 q| + eps q) / q: one division instead of two;
// - the polynomials are summed in Estrin's order, and the target's
//   difference to the conductance is taken inside its last multiply-add.
struct SideChain
{
    SideChain (const FilterCoefficients& highPassDesign, double highPassState, const Shaper& shaperDesign,
               const FilterCoefficients& shelfDesign, double shelfState, const FilterCoefficients& couplingDesign,
               double couplingState, const DriveCurve& driveDesign, const FilterCoefficients& bandPassDesign,
               double bandPassState1, double bandPassState2, const DetectorCell& detectorCell,
               double cellConductance, double dividerRatio, const GainCellCoefficients& lastCell) noexcept
        : highPass (highPassDesign, highPassState), shaper (shaperDesign), shelf (shelfDesign, shelfState),
          coupling (couplingDesign, couplingState), drive (driveDesign),
          bandPass (bandPassDesign, bandPassState1, bandPassState2), detector (detectorCell),
          conductance (cellConductance), network (lastCell),
          // After a prepare the ratio is the rest gain as stored, not the
          // network's value at zero conductance (12 digits, not 17): the
          // first step takes it as it is.
          ratioFromRest (cellConductance == 0.0 && dividerRatio == restGain)
    {
        // b1 = -b0 for the high-pass: its state moves by -(1 + a1) y.
        highPassOutputSlope = highPass.b1 / highPass.b0 - highPass.a1;
        highPassStateScale = -highPass.b1 / highPass.b0;

        sectionGain = shelf.b0 * coupling.b0;
        for (int i = 0; i <= shaperDegree; ++i)
            foldedShaper[i] = sectionGain * shaper.curve.coefficients[i];
        for (int i = 0; i < 4; ++i)
            foldedNumerator[i] = bandPass.b0 * drive.numerator[i];
        for (int i = 0; i < 64; ++i)
            scaledPowers[i] = detail::exp2Sixtyfourths[i] * detector.scale;
    }

    TKA_ALWAYS_INLINE double step (double scaledMean, const GainCellCoefficients& cell) noexcept
    {
        // High-pass of the mean times the last ratio N / D: one multiply-add
        // and a division after the conductance.
        const double bm = highPass.b0 * scaledMean;
        const double c0 = multiplyAdd (bm, network.t, highPass.state * network.r);
        const double c1 = multiplyAdd (bm, network.v, highPass.state * network.s);
        double x = multiplyAdd (c1, conductance, c0) / multiplyAdd (network.s, conductance, network.r);
        if (TKA_UNLIKELY (ratioFromRest))
        {
            x = highPass.b0 * (scaledMean * restGain) + highPass.state;
            ratioFromRest = false;
        }
        highPass.state = multiplyAdd (highPassOutputSlope, x, highPassStateScale * highPass.state);

        // Shaper, then shelf and coupling as one polynomial for the chain.
        const double carried = multiplyAdd (coupling.b0, shelf.state, coupling.state);
        double p, y;
        if (TKA_UNLIKELY (! (x >= shaper.curve.lower) | (x > shaper.curve.upper)))
        {
            p = x > shaper.curve.upper ? shaper.atUpper : shaper.atLower;
            y = multiplyAdd (sectionGain, p, carried);
        }
        else
        {
            const double x2 = x * x, x4 = x2 * x2;
            double c[shaperDegree + 1];
            std::copy (foldedShaper, foldedShaper + shaperDegree + 1, c);
            c[0] = c[0] + carried;
            y = estrin<shaperDegree> (c, x, x2, x4);
            p = estrin<shaperDegree> (shaper.curve.coefficients, x, x2, x4);
        }
        coupling.process (shelf.process (p)); // the states, as the sections run them

        // Drive curve n / q, band-pass and the detector's quotient. The
        // polynomial b0 n + s1 q is formed while the chain runs.
        double w, q, n;
        {
            double wc[6];
            for (int i = 0; i < 4; ++i)
                wc[i] = multiplyAdd (bandPass.state1, drive.denominator[i], foldedNumerator[i]);
            for (int i = 4; i < 6; ++i)
                wc[i] = bandPass.state1 * drive.denominator[i];

            double z = y;
            if (TKA_UNLIKELY (! (y >= drive.lower) | (y > drive.upper)))
                z = y > drive.upper ? drive.upper : drive.lower; // a NaN takes the lower
            const double z2 = z * z, z4 = z2 * z2;
            w = estrin<5> (wc, z, z2, z4);
            q = estrin<5> (drive.denominator, z, z2, z4);
            n = estrin<3> (drive.numerator, z, z2, z4);
        }
        const double t = (detector.numerator * q) / (std::abs (w) + DBL_EPSILON * q);
        bandPass.process (n / q); // the states, as the section runs them

        // Detector cell, then the network at the new conductance.
        const double c = conductance;
        const double d = t < lowestExp2Sixtyfourths ? 0.0 - c : exp2SixtyfourthsLess (t, c);
        conductance = multiplyAdd (d * d, pickBySign (d, detector.riseRate, detector.fallRate), c);
        if (TKA_UNLIKELY (! (conductance > 0.0)))
            conductance = 0.0; // the cell stops at 0 (at rest, or after a NaN)
        network = cell;
        return (networkShunt * networkShunt) / multiplyAdd (cell.s, conductance, cell.r);
    }

    // scale * 2^(t / 64) - c for t >= lowestExp2Sixtyfourths, as
    // scaledExp2Sixtyfourths with the scale already in the table (the same
    // product: table and power are a power of two apart) and c taken in its
    // last multiply-add.
    TKA_ALWAYS_INLINE double exp2SixtyfourthsLess (double t, double c) const noexcept
    {
        const double kd = t + exp2RoundingShift;
        const double f = t - (kd - exp2RoundingShift);
        const double scaled = exp2SixtyfourthsPower (kd, scaledPowers);
        return multiplyAdd (scaled, exp2SixtyfourthsRemainder (f), scaled - c);
    }

    // The divider ratio after the last step.
    TKA_ALWAYS_INLINE double ratio() const noexcept
    {
        if (ratioFromRest)
            return restGain;
        return multiplyAdd (network.v, conductance, network.t) / multiplyAdd (network.s, conductance, network.r);
    }

    FirstOrderSection<double> highPass;
    EdgeHeld<Shaper> shaper;
    FirstOrderSection<double> shelf, coupling;
    DriveCurve drive;
    BiquadSection<double> bandPass;
    DetectorCell detector;
    double conductance;           // the detector cell's
    GainCellCoefficients network; // the network the previous step ran with
    bool ratioFromRest;

    // Folded forms, fixed for a block.
    double highPassOutputSlope, highPassStateScale, sectionGain;
    double foldedShaper[shaperDegree + 1], foldedNumerator[4];
    alignas (16) double scaledPowers[64]; // 2^(j / 64) times the detector's scale
};

} // namespace TKA
