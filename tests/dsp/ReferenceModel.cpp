/*
 * Runs each base-rate sample through an input stage, upsampling, a gain cell with its output
 * shaper, downsampling and an output stage, then crossfades the result with a delayed dry signal.
 * One side chain, fed with the mean of the channels, sets the cell gain for all of them and takes
 * its own last divider ratio back as input, so the oversampled steps must run strictly in order.
 * Filter states, rings and smoothed values carry over from one process call to the next. prepare
 * has to come first, and it also puts the targets back, so parameters are set after it.
 */
#include "ReferenceModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TKA::test
{

namespace
{
constexpr double gainTaper[11] { 0.0, 0.005, 0.041, 0.077, 0.113, 0.149, 0.288, 0.51, 0.75, 0.98, 1.0 };
constexpr double peakReductionTaper[11] { 0.001, 0.011, 0.035, 0.068, 0.101, 0.143, 0.258, 0.479, 0.703, 0.909, 1.0 };
constexpr double constructionTargets[4] { 1.0, 0.05359999978542328, 0.001, 0.0 };

// The network in sideChainStep with no cell conductance and no mode resistance: 2.65 megohms
// beside 100k give about 96364, that beside 100k about 49074, and 49074 / (49074 + 68000) =
// 0.41917.
constexpr double restGain = 0.4191711483700089;
constexpr double inputStageGain = 0.6918309709189364;
constexpr double outputStageGain = 4.027170343254591;
constexpr double inputCoreRate = 72.51191537029125;
constexpr double outputCoreRate = 12.610767890485436;
constexpr double oversamplingScale = 8.70142984443495;
constexpr double peakMeterScale = 5.513059569899995;
constexpr double gainMeterScale = 1.70595;
constexpr double detectorExponent = 40.0;
constexpr double detectorScale = 0.30740852297878796;
constexpr double darkConductance = 3.773584905660377e-07;
constexpr double limitResistance = 1300.0;

constexpr double driveNumerator[4] { -1.92796116770017, 125.63707620085577, -432.42367810676507, 482.55739446528094 };
constexpr double driveDenominator[6] { 1.0, -3.38149166773623, 3.11562224573448, -1.39608167525496, 10.19394767319016, -7.44345300378556 };
constexpr double driveLower = -0.591838;
constexpr double driveUpper = 0.433968;

// Interpolates linearly between 11 points spaced 0.1 apart, with the raw value held to 0..1. For
// gainTaper, 0.25 gives a = 2.5, i = 2, f = 0.5 and 0.041 + 0.036 * 0.5 = 0.059.
double taper (const double (&table)[11], float rawValue)
{
    const double v = rawValue;
    double a = v < 0.0 ? 0.0 : v * 10.0;
    if (v > 1.0)
        a = 10.0;
    const int i = static_cast<int> (a);
    // A raw value of 1 gives i = 10. Capping j at 9 keeps table[j + 1] inside the array, and as f
    // is 0 the result is table[10].
    const int j = std::min (i, 9);
    const double f = a - i;
    return table[i] + (table[j + 1] - table[i]) * f;
}

double firstOrder (const ReferenceDesign::Section& f, double x, double& s)
{
    const double y = f.b0 * x + s;
    s = f.b1 * x - f.a1 * y;
    return y;
}

// Transposed direct form II. s1 has to be updated before s2, because it needs the s2 of the
// previous sample.
double biquad (const ReferenceDesign::Section& f, double x, double& s1, double& s2)
{
    const double y = f.b0 * x + s1;
    s1 = f.b1 * x - f.a1 * y + s2;
    s2 = f.b2 * x - f.a2 * y;
    return y;
}

double clampTo (double x, double lower, double upper)
{
    // With lower as the first argument a NaN turns into lower, since std::max returns its first
    // argument when the comparison is false.
    x = std::max (lower, x);
    if (x > upper)
        x = upper;
    return x;
}

// Beyond its bounds the polynomial would turn back or run away, so x is clamped first. The terms
// are added from the constant up; another order would round differently.
double shape (const ReferenceDesign::Polynomial& p, double x)
{
    x = clampTo (x, p.lower, p.upper);

    double powers[8];
    powers[1] = x;
    for (int k = 2; k <= 7; ++k)
        powers[k] = x * powers[k - 1];

    double sum = p.c[0];
    for (int k = 1; k <= 7; ++k)
        sum = sum + p.c[k] * powers[k];
    return sum;
}

double drive (double x)
{
    x = clampTo (x, driveLower, driveUpper);

    double powers[6];
    powers[1] = x;
    for (int k = 2; k <= 5; ++k)
        powers[k] = x * powers[k - 1];

    double numerator = driveNumerator[0];
    for (int k = 1; k <= 3; ++k)
        numerator = numerator + driveNumerator[k] * powers[k];

    double denominator = driveDenominator[0];
    for (int k = 1; k <= 5; ++k)
        denominator = denominator + driveDenominator[k] * powers[k];

    return numerator / denominator;
}

// Saturating core ahead of a DC-blocking high-pass; returns the high-passed
// signal and integrates it into the core.
double stage (const ReferenceDesign::Section& highPass, double x, double& core, double& highPassState,
              double coreRate, double inverseSampleRate, double coreLeak)
{
    double s = core;
    // The drive shrinks with the fourth power of the core: at 0.5 it is still 0.9375 of x, and at
    // 1 or -1 nothing passes. The leak below then lets the core move back towards zero.
    const double squared = s * s;
    const double driven = (1.0 - squared * squared) * x;
    const double w = firstOrder (highPass, driven, highPassState);
    s = ((w * inverseSampleRate) * coreRate - coreLeak * s) + s;
    core = clampTo (s, -1.0, 1.0);
    return w;
}
} // namespace

void ReferenceModel::Ring::reset (int length)
{
    values.assign (static_cast<size_t> (length), 0.0);
    next = 0;
}

void ReferenceModel::Ring::push (double x)
{
    values[static_cast<size_t> (next)] = x;
    next = (next + 1) % static_cast<int> (values.size());
}

// t = 1 is the newest value and t = length the oldest, the one the next push overwrites. With
// length 32 and next 5, t = 1 reads index 4 and t = 32 reads index 5.
double ReferenceModel::Ring::pushedAgo (int t) const
{
    const int length = static_cast<int> (values.size());
    return values[static_cast<size_t> ((next - t + length) % length)];
}

void ReferenceModel::prepare (double sampleRate, int numChannels, const ReferenceDesign& design)
{
    d = design;
    channels = numChannels;
    // 44100 Hz runs at 4 times the rate, 96000 Hz at 2 and 192000 Hz at 1.
    factor = sampleRate < 50000.0 ? 4 : (sampleRate < 100000.0 ? 2 : 1);

    smoothing = 1.0 - std::exp (-1.0 / (0.05 * sampleRate));
    inverseSampleRate = 1.0 / sampleRate;
    const double oversampledRate = factor * sampleRate;
    coreLeak = 1.0 - std::exp (-1.0 / (5.0 * sampleRate));
    riseRate = 105.9 / oversampledRate;
    // Negative because sideChainStep squares the difference and so loses its sign; the rate alone
    // makes the conductance fall.
    fallRate = -82742.0 / oversampledRate;

    powerOn = true;
    std::copy (std::begin (constructionTargets), std::end (constructionTargets), target);
    meterSource = 1;

    // Reset.
    std::copy (std::begin (target), std::end (target), current);

    perChannel.assign (static_cast<size_t> (channels), Channel {});
    for (auto& c : perChannel)
    {
        c.dry.reset (32);
        c.upsampler.reset (33);
        c.downsampler.reset (32 * factor + 1);
        // Cancels the offset of about -0.001228 that the output shaper gives at zero input, so the
        // high-pass starts settled.
        c.postShaperHighPass = 0.0012278982162481757;
    }

    bandPassState1 = 0.30950332403344055;
    bandPassState2 = 0.30950332403426356;
    cellConductance = 0.0;
    cellGain = dividerRatio = restGain;

    // The rest gain as the gain meter shows it: 0.41917 * gainMeterScale = 0.71509.
    needleValue = meterSource == 1 ? 0.7150850205618168 : 0.0;
    needleX1 = needleX2 = needleY1 = needleY2 = needleValue;

    sideChainHighPassState = 0.0;
    shelfState = 0.03945841420014125;
    couplingState = 0.009691144431063005;
}

void ReferenceModel::setParameter (int index, float rawValue)
{
    switch (index)
    {
        case power:
            // The readouts follow powerOn at once, while the audio fades through the smoothed
            // crossfade level.
            powerOn = rawValue > 0.5;
            target[crossfadeLevel] = rawValue > 0.5 ? 1.0 : 0.0;
            break;
        case gain: target[gainLevel] = taper (gainTaper, rawValue); break;
        case peakReduction: target[peakReductionLevel] = taper (peakReductionTaper, rawValue); break;
        case mode: target[modeResistance] = rawValue > 0.5 ? limitResistance : 0.0; break;
        case vuLevel:
        {
            // Truncated, then held to 0..2 and reversed: 0 selects the output peak, 1 the gain and
            // 2 the input peak. 1.9 still counts as 1.
            const double k = std::clamp (std::trunc (static_cast<double> (rawValue)), 0.0, 2.0);
            meterSource = 2 - static_cast<int> (k);
            break;
        }
        default: break;
    }
}

double ReferenceModel::sideChainStep (double mean)
{
    // dividerRatio is still that of the previous oversampled step, which closes the feedback loop
    // with one step of delay.
    double s = (mean * current[peakReductionLevel]) * dividerRatio;
    s = firstOrder (d.sideChainHighPass, s, sideChainHighPassState);
    s = shape (d.sideChainShaper, s);
    s = firstOrder (d.sideChainShelf, s, shelfState);
    s = firstOrder (d.couplingHighPass, s, couplingState);
    s = drive (s);
    const double y = biquad (d.sideChainBandPass, s, bandPassState1, bandPassState2);

    // DBL_EPSILON keeps the division finite at y = 0, where the exponential becomes 0. For |y| =
    // 10 the target is exp(-4) * 0.3074, about 0.0056.
    const double t = std::exp (-detectorExponent / (std::abs (y) + DBL_EPSILON)) * detectorScale;
    const double difference = t - cellConductance;
    const double rate = difference > 0.0 ? riseRate : fallRate;
    const double next = cellConductance + difference * difference * rate;
    cellConductance = next > 0.0 ? next : 0.0;

    // The dark conductance keeps rc finite when the cell conductance is 0.
    const double rc = 1.0 / (cellConductance + darkConductance);
    const double rp = rc * 100000.0 / (rc + 100000.0);
    const double rs = current[modeResistance] + rp;
    const double rt = rs * 100000.0 / (rs + 100000.0);
    const double m = rt / (rt + 68000.0);
    dividerRatio = m;
    // The audio is taken across rp alone, the feedback across rp plus the mode resistance. With
    // that resistance at 0 the two gains are equal.
    cellGain = (rp / rs) * m;
    return cellGain;
}

double ReferenceModel::needleStep (double x)
{
    const auto& f = d.needleFilter;
    const double y = f.b0 * x + f.b1 * needleX1 + f.b2 * needleX2 - f.a1 * needleY1 - f.a2 * needleY2;
    needleY2 = needleY1;
    // The clamped value is fed back but the unclamped y is returned, so needleValue can leave 0..1
    // until getMeterValue limits it.
    needleY1 = clampTo (y, 0.0, 1.0);
    needleX2 = needleX1;
    needleX1 = x;
    return y;
}

void ReferenceModel::process (int numSamples, double* const* io)
{
    const int n = channels;
    std::vector<double> dry (static_cast<size_t> (n)), a (static_cast<size_t> (n)), dec (static_cast<size_t> (n));
    std::vector<std::vector<double>> u (static_cast<size_t> (n), std::vector<double> (4)), wet = u;

    for (int i = 0; i < numSamples; ++i)
    {
        for (int p = 0; p < 4; ++p)
            current[p] = (target[p] - current[p]) * smoothing + current[p];

        double inputPeak = 0.0, gainMeter = 1.0, outputPeak = 0.0;
        double mean[4] {};

        for (int j = 0; j < n; ++j)
        {
            auto& c = perChannel[static_cast<size_t> (j)];
            const double x = io[j][i];
            // Read before the push, so the dry signal is exactly 32 samples late.
            dry[static_cast<size_t> (j)] = c.dry.pushedAgo (32);
            c.dry.push (x);

            const double p = x * peakMeterScale;
            if (std::abs (inputPeak) < std::abs (p))
                inputPeak = p;

            const double w = stage (d.stageHighPass, x, c.inputCore, c.inputHighPass, inputCoreRate, inverseSampleRate, coreLeak);
            a[static_cast<size_t> (j)] = (w * inputStageGain) * oversamplingScale;
        }

        // All channels must be upsampled before the side chain runs, because its input is their
        // mean.
        for (int j = 0; j < n; ++j)
        {
            auto& c = perChannel[static_cast<size_t> (j)];
            c.upsampler.push (a[static_cast<size_t> (j)]);
            for (int k = 0; k < factor; ++k)
            {
                double sum = 0.0;
                for (int t = 0; t <= 32; ++t)
                    sum = sum + d.upsamplerTaps[k][t] * c.upsampler.pushedAgo (t + 1);
                u[static_cast<size_t> (j)][static_cast<size_t> (k)] = sum;
            }
        }

        for (int j = 0; j < n; ++j)
            for (int k = 0; k < factor; ++k)
                mean[k] = u[static_cast<size_t> (j)][static_cast<size_t> (k)] * (1.0 / n) + mean[k];

        for (int k = 0; k < factor; ++k)
        {
            const double cellGainNow = sideChainStep (mean[k]);

            for (int j = 0; j < n; ++j)
            {
                auto& c = perChannel[static_cast<size_t> (j)];
                double v = (u[static_cast<size_t> (j)][static_cast<size_t> (k)] * cellGainNow) * current[gainLevel];
                v = firstOrder (d.gainPathHighPass, v, c.gainPathHighPass);
                v = shape (d.outputShaper, v);
                wet[static_cast<size_t> (j)][static_cast<size_t> (k)] = firstOrder (d.postShaperHighPass, v, c.postShaperHighPass);
            }

            // Starts from 1 and keeps the lowest gain of the oversampled steps, so the meter
            // catches the deepest reduction within the sample.
            gainMeter = std::min (gainMeter, cellGainNow * gainMeterScale);
        }

        const int length = 32 * factor + 1;
        for (int j = 0; j < n; ++j)
        {
            auto& c = perChannel[static_cast<size_t> (j)];
            // Read before this sample's values are pushed, so t = 1 is the last value of the
            // previous base-rate sample. Tap 0 goes with the oldest entry in the ring.
            double y = d.downsamplerTaps[0] * c.downsampler.pushedAgo (length);
            for (int t = 1; t < length; ++t)
                y = y + d.downsamplerTaps[t] * c.downsampler.pushedAgo (t);
            for (int k = 0; k < factor; ++k)
                c.downsampler.push (wet[static_cast<size_t> (j)][static_cast<size_t> (k)]);
            dec[static_cast<size_t> (j)] = y / oversamplingScale;
        }

        for (int j = 0; j < n; ++j)
        {
            auto& c = perChannel[static_cast<size_t> (j)];
            const double o = stage (d.stageHighPass, dec[static_cast<size_t> (j)], c.outputCore, c.outputHighPass,
                                    outputCoreRate, inverseSampleRate, coreLeak);
            const double wetOut = o * outputStageGain;

            const double p = wetOut * peakMeterScale;
            if (std::abs (outputPeak) < std::abs (p))
                outputPeak = p;

            const double x = dry[static_cast<size_t> (j)];
            // At level 0 this returns the delayed dry sample, at level 1 the wet one.
            io[j][i] = (wetOut - x) * current[crossfadeLevel] + x;
        }

        // The order must match the numbers setParameter stores in meterSource.
        const double meter[3] { inputPeak, gainMeter, outputPeak };
        needleValue = needleStep (std::abs (meter[meterSource]));
    }
}

void ReferenceModel::processBypass (int numSamples, double* const* io)
{
    for (int i = 0; i < numSamples; ++i)
        for (int j = 0; j < channels; ++j)
        {
            // Uses the same ring as process, so the delayed signal runs on without a gap when the
            // caller switches between the two. No other state advances here.
            auto& ring = perChannel[static_cast<size_t> (j)].dry;
            const double y = ring.pushedAgo (32);
            ring.push (io[j][i]);
            io[j][i] = y;
        }
}

double ReferenceModel::getMeterValue() const
{
    if (! powerOn)
        return 0.0;
    return static_cast<float> (std::clamp (needleValue, 0.061, 0.975));
}

double ReferenceModel::getOutputParameterValue() const
{
    if (! powerOn)
        return 0.0;
    // The result is 1 - cellGain / restGain in float: 0 at rest, and 0.5 when the gain has dropped
    // to half its rest value.
    const auto q = static_cast<float> (cellGain / -restGain);
    return q + 1.0f;
}

} // namespace TKA::test
