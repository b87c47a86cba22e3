#include "dsp/QuorvelDsp.h"

#include "dsp/ApproximatelyEqual.h"
#include "dsp/Compiler.h"
#include "dsp/DenormalGuard.h"
#include "dsp/FilterDesign.h"
#include "dsp/LaneHistory.h"
#include "dsp/SideChain.h"
#include "dsp/Pair.h"
#include "dsp/StageCore.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace TKA
{

namespace
{
    // Construction targets, equal to the parameters' defaults: power on,
    // "Gain" 0.235 through its taper, "PeakRedc" 0, Compress.
    constexpr double constructionTargets[Smoothed::numValues] { 1.0, 0.05359999978542328, 0.001, 0.0 };

    constexpr double peakMeterScale = 5.513059569899995;
    constexpr double gainMeterScale = 1.70595;

    // Rest values of the sections at 176.4 kHz with silence in: the constant
    // each one carries (see the shapers' and drive curve's constant terms).
    constexpr double postShaperRest = 0.0012278982162481757;
    constexpr double shelfRest = 0.03945841420014125;
    constexpr double couplingRest = 0.009691144431063005;
    constexpr double bandPassRest1 = 0.30950332403344055;
    constexpr double bandPassRest2 = 0.30950332403426356;
    constexpr double needleRest = 0.7150850205618168; // min (1, restGain * gainMeterScale)

    // A raw value of NaN counts as 0; the comparisons below would otherwise
    // send it through an undefined float-to-int conversion.
    double taper (const double (&table)[11], float rawValue) noexcept
    {
        const double v = rawValue;
        double a = v >= 0.0 ? v * 10.0 : 0.0;
        if (v > 1.0)
            a = 10.0;
        const int i = static_cast<int> (a);
        const int j = std::min (i, 9);
        const double f = a - i;
        return table[i] + (table[j + 1] - table[i]) * f;
    }

    // A non-finite sample enters as silence so it cannot poison the
    // filter, core and detector states; finite samples pass unchanged.
    inline double finiteOrZero (double x) noexcept
    {
        return std::isfinite (x) ? x : 0.0;
    }
} // namespace

QuorvelDsp::QuorvelDsp()
{
    upsamplerHistory = new DelayBuffer();
    downsamplerHistory = new DelayBuffer();
    dryDelay = new DelayBuffer();

    latency = dryDelayLength;
    applyConstructionTargets();
}

QuorvelDsp::~QuorvelDsp()
{
    delete upsamplerHistory;
    delete downsamplerHistory;
    delete dryDelay;
}

int QuorvelDsp::activeChannels() const noexcept
{
    return std::clamp (std::min (numInputs, numOutputs), 0, maxChannels);
}

void QuorvelDsp::applyConstructionTargets() noexcept
{
    powerOn.store (true, std::memory_order_relaxed);
    std::copy (std::begin (constructionTargets), std::end (constructionTargets), smoothedParams.target);
    meterSource = 1;
}

//==============================================================================
void QuorvelDsp::prepare (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs)
{
    // The rate is compared the way the processor compares it before it
    // decides to re-send every parameter, so a re-design (which restores the
    // construction targets) never happens without that re-send.
    const bool changed = oversamplingFactor == 0 // never designed: the first prepare always designs
                      || ! approximatelyEqual (newSampleRate, sampleRate)
                      || newBlockSize != blockSize
                      || newNumInputs != numInputs
                      || newNumOutputs != numOutputs;

    if (changed)
        redesign (newSampleRate, newBlockSize, newNumInputs, newNumOutputs);
    else
        sampleRate = newSampleRate; // the processor also compares the next rate with this one

    reset();
}

void QuorvelDsp::redesign (double rate, int block, int ins, int outs)
{
    sampleRate = rate;
    blockSize = block;
    numInputs = ins;
    numOutputs = outs;

    smoothedParams.coefficient = 1.0 - std::exp (-1.0 / (0.05 * rate));

    oversamplingFactor = oversamplingFactorFor (rate);
    designOversamplingFilters (oversamplingFactor, upsamplerTaps, downsamplerTaps);

    const int n = activeChannels();
    upsamplerHistory = upsamplerHistory->reallocate (n, upsamplerTapCount);
    downsamplerHistory = downsamplerHistory->reallocate (n, 32 * oversamplingFactor + 1);
    dryDelay = dryDelay->reallocate (n, dryDelayLength);

    inverseSampleRate = 1.0 / rate;
    const double r = oversamplingFactor * rate;
    inputStageGain = 0.6918309709189364;  // -3.2 dB
    outputStageGain = 4.027170343254591;  // +12.1 dB
    coreLeak = 1.0 - std::exp (-1.0 / (5.0 * rate));
    const double b = 0.995 * r * 0.5;

    // Designed at the oversampled rate but run at the base rate, so its
    // corner lies F times lower in use.
    stageHighPass = designFirstOrderHighPass (clampedOmega (15.896458827164352, 2.53, b), r);

    inputCoreRate = 72.51191537029125;
    outputCoreRate = 12.610767890485436;

    gainPathHighPass = designFirstOrderHighPass (clampedOmega (20.637705087194302, 3.284592778699728, b), r, 0.9988649262202043);
    outputShaper.setUp (outputShaperHarmonics(), outputShaperScale);
    postShaperHighPass = designFirstOrderHighPass (clampedOmega (16.666666666666664, 2.652582384864922, b), r);

    sideChainHighPass = designFirstOrderHighPass (twoPi * std::min (41.06759509387974, b), r);
    sideChainShaper.setUp (sideChainShaperHarmonics(), sideChainShaperScale);
    sideChainShelf = designFirstOrderHighShelf (clampedOmega (21710.811984368218, 3455.383045850963, b), r, 3.3665407076605973);

    const auto& coupling = couplingNetwork();
    const double couplingRatio = coupling.loadResistance / (coupling.loadResistance + 1800.0);
    couplingHighPass = designFirstOrderHighPass (twoPi * std::min (coupling.cornerFrequency, b), r, couplingRatio);

    driveCurve = DriveCurve::standard();

    sideChainBandPass = multiplyFirstOrder (
        designFirstOrderLowPass (clampedOmega (66666.66666666667, 10610.32953945969, b), r),
        designFirstOrderHighPass (clampedOmega (19.73920880217872, 3.1415926535897936, b), r));

    detectorExponent = 40.0;
    detectorScale = 0.30740852297878796;
    darkConductance = 3.773584905660377e-07; // 1 / 2.65 Mohm
    riseRate = 105.9 / r;
    fallRate = -82742.0 / r;

    const double needleClamp = 0.995 * rate * 0.5;
    needleFilter = designSecondOrderLowPass (clampedOmega (12.566370614359172, 2.0, needleClamp), rate, 0.45);

    applyConstructionTargets();
}

void QuorvelDsp::reset() noexcept
{
    std::copy (std::begin (smoothedParams.target), std::end (smoothedParams.target), smoothedParams.current);

    upsamplerHistory->clear();
    downsamplerHistory->clear();
    dryDelay->clear();

    bandPassState1 = bandPassRest1;
    bandPassState2 = bandPassRest2;
    cellConductance = 0.0;
    cellGain = restGain;
    dividerRatio = restGain;

    const double needle = meterSource == 1 ? needleRest : 0.0;
    needleValue.store (needle);
    needleX1 = needleX2 = needleY1 = needleY2 = needle;

    sideChainHighPassState = 0.0;
    shelfState = shelfRest;
    couplingState = couplingRest;

    for (int c = 0; c < activeChannels(); ++c)
    {
        gainPathHighPassState[c] = 0.0;
        postShaperHighPassState[c] = postShaperRest;
        inputHighPassState[c] = 0.0;
        inputCoreState[c] = 0.0;
        outputHighPassState[c] = 0.0;
        outputCoreState[c] = 0.0;
    }
}

//==============================================================================
void QuorvelDsp::setParameter (int index, float rawValue)
{
    switch (index)
    {
        case Param::Power:
            powerOn.store (rawValue > 0.5f, std::memory_order_relaxed);
            smoothedParams.target[Smoothed::powerCrossfade] = rawValue > 0.5f ? 1.0 : 0.0;
            break;
        case Param::Gain:
            smoothedParams.target[Smoothed::gainTaper] = taper (gainTaper, rawValue);
            break;
        case Param::PeakRedc:
            smoothedParams.target[Smoothed::peakReductionTaper] = taper (peakReductionTaper, rawValue);
            break;
        case Param::Mode:
            smoothedParams.target[Smoothed::modeResistance] = rawValue > 0.5f ? limitResistance : 0.0;
            break;
        case Param::VULevel:
        {
            // "Output" 0, "GainRed" 1, "Input" 2 select output peak, gain meter, input peak.
            const double k = rawValue >= 0.0f ? std::min (std::trunc (static_cast<double> (rawValue)), 2.0) : 0.0;
            meterSource = 2 - static_cast<int> (k);
            break;
        }
        default:
            break;
    }
}

double QuorvelDsp::getMeterValue (int index) const
{
    if (index != 0 || ! powerOn.load (std::memory_order_relaxed))
        return 0.0;

    const double v = std::clamp (needleValue.load(), 0.061, 0.975);
    return static_cast<double> (static_cast<float> (v));
}

double QuorvelDsp::getOutputParameterValue (int index) const
{
    if (index != 0 || ! powerOn.load (std::memory_order_relaxed))
        return 0.0;

    const float q = static_cast<float> (cellGain / -restGain);
    return static_cast<double> (q + 1.0f);
}

//==============================================================================
namespace
{
    // The side chain's states, held in locals while a block runs so the
    // serial chain never waits on a store and reload between sub-samples.
    struct SideChainState
    {
        double highPass, shelf, coupling, bandPass1, bandPass2, conductance, ratio;
    };

    SideChainState loadSideChain (const QuorvelDsp& d) noexcept
    {
        return { d.sideChainHighPassState, d.shelfState, d.couplingState, d.bandPassState1, d.bandPassState2,
                 d.cellConductance, d.dividerRatio };
    }

    void storeSideChain (QuorvelDsp& d, const SideChainState& st) noexcept
    {
        d.sideChainHighPassState = st.highPass;
        d.shelfState = st.shelf;
        d.couplingState = st.coupling;
        d.bandPassState1 = st.bandPass1;
        d.bandPassState2 = st.bandPass2;
        d.cellConductance = st.conductance;
        d.dividerRatio = st.ratio;
    }

    // Needle ballistics, direct form I, one base sample: the selected meter
    // value in, the needle position stored for the editor.
    inline void moveNeedle (QuorvelDsp& d, double x) noexcept
    {
        const auto& nf = d.needleFilter;
        const double y = nf.b0 * x + nf.b1 * d.needleX1 + nf.b2 * d.needleX2 - nf.a1 * d.needleY1 - nf.a2 * d.needleY2;
        d.needleY2 = d.needleY1;
        d.needleY1 = std::min (std::max (0.0, y), 1.0);
        d.needleX2 = d.needleX1;
        d.needleX1 = x;
        d.needleValue.store (y);
    }

    // The side chain's designs for one block, copied next to its states so
    // the serial chain reads nothing that a store in the loop could change.
    struct SideChainKernel
    {
        explicit SideChainKernel (const QuorvelDsp& d) noexcept
            : highPass (d.sideChainHighPass), shaper (d.sideChainShaper), shelf (d.sideChainShelf),
              coupling (d.couplingHighPass), drive (d.driveCurve), bandPass (d.sideChainBandPass),
              detector (d.detectorExponent, d.detectorScale, d.riseRate, d.fallRate) {}

        // One oversampled step: the scaled channel mean (mean times the
        // peak-reduction taper) in, the cell's gain out.
        TKA_ALWAYS_INLINE double step (SideChainState& st, double scaledMean, const GainCellCoefficients& cell,
                                       const DetectorCell::Slopes& slopes) const noexcept
        {
            double s = scaledMean * st.ratio;
            s = processFirstOrder (highPass, s, st.highPass);
            s = shaper.process (s);
            s = processFirstOrder (shelf, s, st.shelf);
            s = processFirstOrder (coupling, s, st.coupling);
            s = drive.process (s);
            const double y = processBiquad (bandPass, s, st.bandPass1, st.bandPass2);

            const auto point = detector.advance (st.conductance, y, cell, slopes);
            st.ratio = point.numerator / point.denominator;
            return (networkShunt * networkShunt) / point.denominator;
        }

        FilterCoefficients highPass;
        EdgeHeld<Shaper> shaper;
        FilterCoefficients shelf, coupling;
        EdgeHeld<DriveCurve> drive;
        FilterCoefficients bandPass;
        DetectorCell detector;
    };

    // The input side of one base sample: dry line, input stage and
    // interpolation. It depends on nothing the side chain computes, so the
    // model runs it one sample ahead, alongside the side chain's steps.
    struct FrontEnd
    {
        double dry[QuorvelDsp::maxChannels];
        double u[QuorvelDsp::maxChannels][4];
        double mean[4];
        double inputPeak;
    };
} // namespace

double QuorvelDsp::sideChainStep (double mean) noexcept
{
    SideChainState st = loadSideChain (*this);
    const SideChainKernel kernel (*this);
    const GainCellCoefficients cell (smoothedParams.current[Smoothed::modeResistance], darkConductance);
    cellGain = kernel.step (st, mean * smoothedParams.current[Smoothed::peakReductionTaper], cell, DetectorCell::Slopes (kernel.detector, cell));
    storeSideChain (*this, st);
    return cellGain;
}

// Any channel count up to maxChannels; mono and stereo take runLanesAt.
template <int F, typename Sample>
void QuorvelDsp::runModelAt (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    const int n = activeChannels();
    const double inverseChannels = n > 0 ? 1.0 / n : 0.0;
    auto& sp = smoothedParams;

    const StageCore inputStage { stageHighPass, inverseSampleRate, inputCoreRate, coreLeak };
    const StageCore outputStage { stageHighPass, inverseSampleRate, outputCoreRate, coreLeak };

    SideChainState sc = loadSideChain (*this);
    const SideChainKernel kernel (*this);
    double gain = cellGain;

    // Input stage, then up to the oversampled rate, for base sample i.
    auto inputSide = [&] (int i, FrontEnd& fe) noexcept {
        fe.inputPeak = 0.0;
        for (int j = 0; j < n; ++j)
        {
            const double x = finiteOrZero (static_cast<double> (inputs[j][i]));

            fe.dry[j] = dryDelay->pushedAgo (j, dryDelayLength);
            dryDelay->push (j, x);

            const double peak = x * peakMeterScale;
            if (std::abs (fe.inputPeak) < std::abs (peak))
                fe.inputPeak = peak;

            const double w = inputStage.process (x, inputCoreState[j], inputHighPassState[j]);
            const double a = (w * inputStageGain) * oversamplingScale;

            upsamplerHistory->push (j, a);
            interpolate<F> (upsamplerTaps, upsamplerHistory->window (j), fe.u[j]);
        }

        for (int k = 0; k < F; ++k)
            fe.mean[k] = 0.0;
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < F; ++k)
                fe.mean[k] = fe.u[j][k] * inverseChannels + fe.mean[k];
    };

    FrontEnd fronts[2];
    inputSide (0, fronts[0]);

    double wet[maxChannels][4];

    for (int i = 0; i < numSamples; ++i)
    {
        const FrontEnd& fe = fronts[i & 1];

        for (int p = 0; p < 4; ++p)
            sp.current[p] = (sp.target[p] - sp.current[p]) * sp.coefficient + sp.current[p];

        double gainMeter = 1.0, outputPeak = 0.0;
        const GainCellCoefficients cell (sp.current[Smoothed::modeResistance], darkConductance);
        const DetectorCell::Slopes slopes (kernel.detector, cell);

        // The decimator reads only sub-samples of earlier base samples, so its
        // sum runs alongside the side chain's serial chain, one run per step.
        const double* decimatorWindow[maxChannels];
        double decimatorSum[maxChannels];
        for (int j = 0; j < n; ++j)
        {
            decimatorWindow[j] = downsamplerHistory->window (j);
            decimatorSum[j] = decimateStart (downsamplerTaps, decimatorWindow[j]);
        }

        // The linked side chain sets the gain for every channel's gain path.
        for (int k = 0; k < F; ++k)
        {
            gain = kernel.step (sc, fe.mean[k] * sp.current[Smoothed::peakReductionTaper], cell, slopes);

            for (int j = 0; j < n; ++j)
                decimatorSum[j] = decimateRun<F> (downsamplerTaps, decimatorWindow[j], decimatorSum[j], k);

            for (int j = 0; j < n; ++j)
            {
                double v = (fe.u[j][k] * gain) * sp.current[Smoothed::gainTaper];
                v = processFirstOrder (gainPathHighPass, v, gainPathHighPassState[j]);
                v = outputShaper.process (v);
                wet[j][k] = processFirstOrder (postShaperHighPass, v, postShaperHighPassState[j]);
            }

            gainMeter = std::min (gainMeter, gain * gainMeterScale);

            // The next base sample's input side, while this chain runs.
            if (k == 0 && i + 1 < numSamples)
                inputSide (i + 1, fronts[(i + 1) & 1]);
        }

        // Back to the base rate, output stage, power crossfade.
        for (int j = 0; j < n; ++j)
        {
            const double dec = decimatorSum[j] / oversamplingScale;
            for (int k = 0; k < F; ++k)
                downsamplerHistory->push (j, wet[j][k]);

            const double o = outputStage.process (dec, outputCoreState[j], outputHighPassState[j]);
            const double wetOut = o * outputStageGain;

            const double peak = wetOut * peakMeterScale;
            if (std::abs (outputPeak) < std::abs (peak))
                outputPeak = peak;

            const double out = (wetOut - fe.dry[j]) * sp.current[Smoothed::powerCrossfade] + fe.dry[j];
            outputs[j][i] = static_cast<Sample> (out);
        }

        const double meter[3] { fe.inputPeak, gainMeter, outputPeak };
        moveNeedle (*this, std::abs (meter[meterSource]));
    }

    storeSideChain (*this, sc);
    cellGain = gain;
}

namespace
{
    // The per-channel sections on a Pair (both stereo channels) or a Single
    // (mono); the coefficients are broadcast once per block.
    template <typename L>
    struct LaneFirstOrder
    {
        explicit LaneFirstOrder (const FilterCoefficients& f) noexcept
            : b0 (L::fill (f.b0)), b1 (L::fill (f.b1)), a1 (L::fill (f.a1)) {}

        TKA_ALWAYS_INLINE L process (L x, L& s) const noexcept
        {
            const L y = b0 * x + s;
            s = b1 * x - a1 * y;
            return y;
        }

        L b0, b1, a1;
    };

    template <typename L>
    struct LaneShaper
    {
        explicit LaneShaper (const Shaper& shaper) noexcept
            : lower (L::fill (shaper.lower)), upper (L::fill (shaper.upper))
        {
            for (int i = 0; i <= shaperDegree; ++i)
                c[i] = L::fill (shaper.coefficients[i]);
        }

        TKA_ALWAYS_INLINE L process (L x) const noexcept
        {
            x = atLeast (lower, x);
            x = atMost (x, upper);
            return powerSeries (c, x);
        }

        L lower, upper;
        L c[shaperDegree + 1];
    };

    template <typename L>
    struct LaneStageCore
    {
        LaneStageCore (const FilterCoefficients& highPass, double inverseSampleRate, double coreRate, double coreLeak) noexcept
            : filter (highPass), inverseRate (L::fill (inverseSampleRate)), rate (L::fill (coreRate)),
              leak (L::fill (coreLeak)) {}

        TKA_ALWAYS_INLINE L process (L x, L& coreState, L& highPassState) const noexcept
        {
            L s = coreState;
            const L s2 = s * s;
            const L driven = (L::fill (1.0) - s2 * s2) * x;
            const L w = filter.process (driven, highPassState);
            s = ((w * inverseRate) * rate - leak * s) + s;
            s = atLeast (L::fill (-1.0), s);
            s = atMost (s, L::fill (1.0));
            coreState = s;
            return w;
        }

        LaneFirstOrder<L> filter;
        L inverseRate, rate, leak;
    };

    template <typename L>
    L loadLanes (const double* states) noexcept { return L::of (states[0], L::lanes == 2 ? states[1] : 0.0); }

    template <typename L>
    void storeLanes (L p, double* states) noexcept
    {
        states[0] = p.left();
        if constexpr (L::lanes == 2)
            states[1] = p.right();
    }

    // Base samples the mono and stereo loops take through each pass at a time.
    constexpr int chunkLength = 64;

    // The interpolator's F phase sums for G consecutive base samples, worked
    // tap by tap so that G * F sums are under way at once; each keeps its own
    // order, from the newest input backwards. newest[g] is sample g's input.
    template <int G, int F, typename L>
    TKA_ALWAYS_INLINE void interpolateGroup (const L (*upTaps)[F], const L* newest, L (*u)[4], double (*mean)[4]) noexcept
    {
        constexpr double inverseChannels = L::lanes == 2 ? 0.5 : 1.0;

        L sum[G][F];
        for (int g = 0; g < G; ++g)
            for (int k = 0; k < F; ++k)
                sum[g][k] = L::fill (0.0);

        for (int t = 0; t < upsamplerTapCount; ++t)
            for (int g = 0; g < G; ++g)
            {
                const L x = newest[g - t];
                for (int k = 0; k < F; ++k)
                    sum[g][k] = upTaps[t][k] * x + sum[g][k];
            }

        for (int g = 0; g < G; ++g)
            for (int k = 0; k < F; ++k)
            {
                u[g][k] = sum[g][k];
                const L m = sum[g][k] * L::fill (inverseChannels);
                mean[g][k] = L::lanes == 2 ? m.right() + (m.left() + 0.0) : m.left() + 0.0;
            }
    }

    // The decimator's sums for G consecutive base samples side by side, each
    // in its own order (the oldest entry first, then the newest backwards).
    // past is the history's end before the first sample's sub-samples.
    template <int G, int F, typename L>
    TKA_ALWAYS_INLINE void decimateGroup (const L* downTaps, const L* past, L* sums) noexcept
    {
        constexpr int length = 32 * F + 1;

        L sum[G];
        for (int g = 0; g < G; ++g)
            sum[g] = downTaps[0] * past[F * g - length];

        for (int t = 1; t < length; ++t)
            for (int g = 0; g < G; ++g)
                sum[g] = sum[g] + downTaps[t] * past[F * g - t];

        for (int g = 0; g < G; ++g)
            sums[g] = sum[g];
    }
} // namespace

// The mono and stereo model: the same sums in the same order per channel as
// the general loop, with the two channels side by side in stereo. A block
// runs in chunks, each through three loops in signal order: the input side
// with the interpolator's sums, the side chain with the gain path, and the
// decimator's sums with the output side. Only the middle one is a feedback
// loop; in the others no sample's sums wait for the previous sample's, so they
// run several samples at once instead of queueing behind the side chain's
// serial chain.
template <int F, typename L, typename Sample>
void QuorvelDsp::runLanesAt (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    constexpr bool stereo = L::lanes == 2;
    constexpr int decimatorLength = 32 * F + 1;
    constexpr int phasesTogether = 8 / F; // base samples whose phase sums run together
    constexpr int sumsTogether = 8;      // base samples whose decimator sums run together
    auto& sp = smoothedParams;

    const LaneStageCore<L> inputStage { stageHighPass, inverseSampleRate, inputCoreRate, coreLeak };
    const LaneStageCore<L> outputStage { stageHighPass, inverseSampleRate, outputCoreRate, coreLeak };
    const LaneFirstOrder<L> gainPathFilter { gainPathHighPass };
    const LaneFirstOrder<L> postShaperFilter { postShaperHighPass };
    const LaneShaper<L> shaper { outputShaper };
    const L inputGain = L::fill (inputStageGain);
    const L scale = L::fill (oversamplingScale);
    const L outputGain = L::fill (outputStageGain);

    L upTaps[upsamplerTapCount][F];
    for (int t = 0; t < upsamplerTapCount; ++t)
        for (int k = 0; k < F; ++k)
            upTaps[t][k] = L::fill (upsamplerTaps[k][t]);
    L downTaps[decimatorLength];
    for (int t = 0; t < decimatorLength; ++t)
        downTaps[t] = L::fill (downsamplerTaps[t]);

    LaneHistory<L, dryDelayLength, chunkLength> dryLine;
    LaneHistory<L, upsamplerTapCount, chunkLength> upHistory;
    LaneHistory<L, decimatorLength, F * chunkLength> downHistory;
    dryLine.load (*dryDelay);
    upHistory.load (*upsamplerHistory);
    downHistory.load (*downsamplerHistory);

    L inputCore = loadLanes<L> (inputCoreState), inputHighPass = loadLanes<L> (inputHighPassState);
    L outputCore = loadLanes<L> (outputCoreState), outputHighPass = loadLanes<L> (outputHighPassState);
    L gainPathState = loadLanes<L> (gainPathHighPassState), postShaperState = loadLanes<L> (postShaperHighPassState);

    SideChainState sc = loadSideChain (*this);
    const SideChainKernel kernel (*this);
    double gain = cellGain;
    double current[Smoothed::numValues];
    std::copy (std::begin (sp.current), std::end (sp.current), current);

    L dry[chunkLength], u[chunkLength][4], decimated[chunkLength];
    double mean[chunkLength][4], inputPeak[chunkLength], gainMeter[chunkLength], mix[chunkLength];

    for (int first = 0; first < numSamples; first += chunkLength)
    {
        const int n = std::min (chunkLength, numSamples - first);
        const Sample* const left = inputs[0] + first;
        const Sample* const right = inputs[stereo ? 1 : 0] + first;

        // Input side (dry line, input stage, interpolator input), and a
        // group behind it the interpolator's sums with the channel mean of
        // every phase. The input stage is a recursion from one sample to the
        // next and the sums are not, so the two overlap.
        dryLine.reserve (n);
        upHistory.reserve (n);
        const L* const newest = upHistory.past();
        int interpolated = 0;
        for (int r = 0; r < n; ++r)
        {
            const double x0 = finiteOrZero (static_cast<double> (left[r]));
            const double x1 = stereo ? finiteOrZero (static_cast<double> (right[r])) : 0.0;
            const L x = L::of (x0, x1);

            dry[r] = dryLine.past()[-dryDelayLength];
            dryLine.append (x);

            double peak = 0.0;
            for (int j = 0; j < L::lanes; ++j)
            {
                const double p = (j == 0 ? x0 : x1) * peakMeterScale;
                if (std::abs (peak) < std::abs (p))
                    peak = p;
            }
            inputPeak[r] = peak;

            const L w = inputStage.process (x, inputCore, inputHighPass);
            upHistory.append ((w * inputGain) * scale);

            if (interpolated + 2 * phasesTogether <= r + 1)
            {
                interpolateGroup<phasesTogether, F> (upTaps, newest + interpolated, u + interpolated, mean + interpolated);
                interpolated += phasesTogether;
            }
        }
        for (; interpolated + phasesTogether <= n; interpolated += phasesTogether)
            interpolateGroup<phasesTogether, F> (upTaps, newest + interpolated, u + interpolated, mean + interpolated);
        for (; interpolated < n; ++interpolated)
            interpolateGroup<1, F> (upTaps, newest + interpolated, u + interpolated, mean + interpolated);

        // The smoothers, then the linked side chain and every channel's gain
        // path, F sub-steps per base sample.
        downHistory.reserve (F * n);
        const L* const decimatorPast = downHistory.past();
        for (int r = 0; r < n; ++r)
        {
            for (int p = 0; p < 4; ++p)
                current[p] = (sp.target[p] - current[p]) * sp.coefficient + current[p];
            mix[r] = current[Smoothed::powerCrossfade];

            double meter = 1.0;
            const GainCellCoefficients cell (current[Smoothed::modeResistance], darkConductance);
            const DetectorCell::Slopes slopes (kernel.detector, cell);
            const L gainControl = L::fill (current[Smoothed::gainTaper]);

            // Each step's gain path comes after the next step's side chain in
            // program order, when its gain is ready, so its work does not sit
            // waiting in the scheduler while the chain runs.
            double gains[4];
            auto gainPath = [&] (int k) noexcept {
                L v = (u[r][k] * L::fill (gains[k])) * gainControl;
                v = gainPathFilter.process (v, gainPathState);
                v = shaper.process (v);
                downHistory.append (postShaperFilter.process (v, postShaperState));
                meter = std::min (meter, gains[k] * gainMeterScale);
            };

            TKA_UNROLL (4)
            for (int k = 0; k < F; ++k)
            {
                gains[k] = kernel.step (sc, mean[r][k] * current[Smoothed::peakReductionTaper], cell, slopes);
                if (k > 0)
                    gainPath (k - 1);
            }
            gainPath (F - 1);
            gain = gains[F - 1];
            gainMeter[r] = meter;
        }

        // Back to the base rate, and a group behind the decimator's sums the
        // output side: output stage, power crossfade, meters and needle, a
        // recursion that overlaps the sums as the input side does.
        auto outputSide = [&] (int r) noexcept {
            const L dec = decimated[r] / scale;
            const L wetOut = outputStage.process (dec, outputCore, outputHighPass) * outputGain;

            double outputPeak = 0.0;
            for (int j = 0; j < L::lanes; ++j)
            {
                const double peak = (j == 0 ? wetOut.left() : wetOut.right()) * peakMeterScale;
                if (std::abs (outputPeak) < std::abs (peak))
                    outputPeak = peak;
            }

            const L out = (wetOut - dry[r]) * L::fill (mix[r]) + dry[r];
            outputs[0][first + r] = static_cast<Sample> (out.left());
            if constexpr (stereo)
                outputs[stereo ? 1 : 0][first + r] = static_cast<Sample> (out.right());

            const double meter[3] { inputPeak[r], gainMeter[r], outputPeak };
            moveNeedle (*this, std::abs (meter[meterSource]));
        };

        int sums = 0, written = 0;
        for (; sums + sumsTogether <= n; sums += sumsTogether)
        {
            decimateGroup<sumsTogether, F> (downTaps, decimatorPast + F * sums, decimated + sums);
            for (; written < sums; ++written)
                outputSide (written);
        }
        for (; sums < n; ++sums)
            decimateGroup<1, F> (downTaps, decimatorPast + F * sums, decimated + sums);
        for (; written < n; ++written)
            outputSide (written);
    }

    std::copy (std::begin (current), std::end (current), sp.current);
    dryLine.store (*dryDelay);
    upHistory.store (*upsamplerHistory);
    downHistory.store (*downsamplerHistory);

    storeLanes (inputCore, inputCoreState);
    storeLanes (inputHighPass, inputHighPassState);
    storeLanes (outputCore, outputCoreState);
    storeLanes (outputHighPass, outputHighPassState);
    storeLanes (gainPathState, gainPathHighPassState);
    storeLanes (postShaperState, postShaperHighPassState);

    storeSideChain (*this, sc);
    cellGain = gain;
}

template <typename Sample>
void QuorvelDsp::silenceUnmodelledChannels (int numSamples, Sample* const* outputs) const noexcept
{
    const int configured = std::min (numInputs, numOutputs);
    for (int c = maxChannels; c < configured; ++c)
        std::fill (outputs[c], outputs[c] + numSamples, Sample (0));
}

template <int F, typename Sample>
void QuorvelDsp::runModelFor (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    switch (activeChannels())
    {
        case 1: runLanesAt<F, Single> (numSamples, inputs, outputs); break;
        case 2: runLanesAt<F, Pair> (numSamples, inputs, outputs); break;
        default: runModelAt<F> (numSamples, inputs, outputs); break;
    }
}

template <typename Sample>
void QuorvelDsp::runModel (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    if (numSamples <= 0)
        return;

    const DenormalGuard noDenormals;

    switch (oversamplingFactor)
    {
        case 4: runModelFor<4> (numSamples, inputs, outputs); break;
        case 2: runModelFor<2> (numSamples, inputs, outputs); break;
        case 1: runModelFor<1> (numSamples, inputs, outputs); break;
        default: return; // not prepared yet
    }

    silenceUnmodelledChannels (numSamples, outputs);
}

template <typename Sample>
void QuorvelDsp::runBypass (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    if (numSamples <= 0)
        return;

    const int n = std::min (activeChannels(), dryDelay->channels);
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < n; ++c)
        {
            const double x = finiteOrZero (static_cast<double> (inputs[c][i]));
            const double y = dryDelay->pushedAgo (c, dryDelayLength);
            dryDelay->push (c, x);
            outputs[c][i] = static_cast<Sample> (y);
        }
    }

    silenceUnmodelledChannels (numSamples, outputs);
}

void QuorvelDsp::process (int numSamples, const float* const* inputs, float* const* outputs)
{
    runModel (numSamples, inputs, outputs);
}

void QuorvelDsp::process (int numSamples, const double* const* inputs, double* const* outputs)
{
    runModel (numSamples, inputs, outputs);
}

void QuorvelDsp::processBypass (int numSamples, const float* const* inputs, float* const* outputs)
{
    runBypass (numSamples, inputs, outputs);
}

void QuorvelDsp::processBypass (int numSamples, const double* const* inputs, double* const* outputs)
{
    runBypass (numSamples, inputs, outputs);
}

} // namespace TKA
