#pragma once

#include "dsp/FilterCoefficients.h"
#include "dsp/Shapers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

} // namespace TKA
