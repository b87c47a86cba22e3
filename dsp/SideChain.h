#pragma once

#include "dsp/Compiler.h"
#include "dsp/FastExp.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/Sections.h"
#include "dsp/Shapers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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


struct DetectorCell
{
    DetectorCell (double exponent, double targetScale, double rise, double fall) noexcept
        : numerator (-exponent * 0x1.71547652b82fep+6), // -exponent * 64 / ln 2
          scale (targetScale), riseRate (rise), fallRate (fall) {}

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
// The linked side chain and the gain cell, one oversampled step: the scaled
// channel mean in, the cell's gain out, the divider ratio fed back to the
// next step's input. Each section holds its own state, so a block copies the
// whole chain in, runs it and copies it back.
struct SideChain
{
    TKA_ALWAYS_INLINE double step (double scaledMean, const GainCellCoefficients& cell,
                                   const DetectorCell::Slopes& slopes) noexcept
    {
        double s = scaledMean * ratio;
        s = highPass.process (s);
        s = shaper.process (s);
        s = shelf.process (s);
        s = coupling.process (s);
        s = drive.process (s);
        const double y = bandPass.process (s);

        const auto point = detector.advance (conductance, y, cell, slopes);
        ratio = point.numerator / point.denominator;
        return (networkShunt * networkShunt) / point.denominator;
    }

    FirstOrderSection<double> highPass;
    EdgeHeld<Shaper> shaper;
    FirstOrderSection<double> shelf, coupling;
    EdgeHeld<DriveCurve> drive;
    BiquadSection<double> bandPass;
    DetectorCell detector;
    double conductance; // the detector cell's
    double ratio;       // the divider's, from the previous step
};

} // namespace TKA
