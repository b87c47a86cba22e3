#pragma once

// The per-sample model: a block of audio through the input side, the side
// chain with the gain path, and the output side. Compiled twice, for any
// x86-64 (Model.cpp) and for processors with AVX2 and FMA (ModelAvx2.cpp);
// everything here has internal linkage, so the two never share a function.
// Model.cpp holds the entry points and picks one of the two.

#include "dsp/QuorvelDsp.h"

#include "dsp/Compiler.h"
#include "dsp/DenormalGuard.h"
#include "dsp/InputBound.h"
#include "dsp/LaneHistory.h"
#include "dsp/Oversampling.h"
#include "dsp/Pair.h"
#include "dsp/Sections.h"
#include "dsp/SideChain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace TKA
{

namespace
{
constexpr double peakMeterScale = 5.513059569899995;

// Base samples a block takes through each pass at a time.
constexpr int chunkLength = 64;

SideChain loadSideChain (const QuorvelDsp& d) noexcept
{
    return { d.sideChainHighPass, d.sideChainHighPassState, d.sideChainShaper, d.sideChainShelf, d.shelfState,
             d.couplingHighPass, d.couplingState, d.driveCurve, d.sideChainBandPass, d.bandPassState1,
             d.bandPassState2, DetectorCell (d.detectorExponent, d.detectorScale, d.riseRate, d.fallRate),
             d.cellConductance, d.dividerRatio,
             GainCellCoefficients (d.smoothedParams.current[Smoothed::modeResistance], d.darkConductance) };
}

void storeSideChain (QuorvelDsp& d, const SideChain& sc) noexcept
{
    d.sideChainHighPassState = sc.highPass.state;
    d.shelfState = sc.shelf.state;
    d.couplingState = sc.coupling.state;
    d.bandPassState1 = sc.bandPass.state1;
    d.bandPassState2 = sc.bandPass.state2;
    d.cellConductance = sc.conductance;
    d.dividerRatio = sc.ratio();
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

// The signed value of largest magnitude times the scale; the earlier
// channel wins a tie.
inline double peakOf (const double* values, int channels) noexcept
{
    double peak = 0.0;
    for (int j = 0; j < channels; ++j)
    {
        const double p = values[j] * peakMeterScale;
        if (std::abs (peak) < std::abs (p))
            peak = p;
    }
    return peak;
}

// Per-channel states of the first `channels` channels, side by side.
template <typename L>
L loadLanes (const double* states, int channels) noexcept
{
    double v[L::lanes] {};
    for (int j = 0; j < channels; ++j)
        v[j] = states[j];
    return L::from (v);
}

template <typename L>
void storeLanes (L x, double* states, int channels) noexcept
{
    double v[L::lanes];
    x.to (v);
    for (int j = 0; j < channels; ++j)
        states[j] = v[j];
}

//==============================================================================
// The input and the output side each pair a recursion from one base sample
// to the next (a stage's core and high-pass) with sums that are
// independent from sample to sample (the interpolator's, the
// decimator's). Run one after the other, the sums would queue behind the
// recursion's dependent chain; interleaved a group of G samples apart,
// the processor works on a group's sums while the recursion waits on its
// chain. The interpolator's sums read what the recursion appended, so
// they follow it a group behind; the decimator's sums give the recursion
// its input, so they lead it by a group. Every value is computed as it
// would be without the overlap: only the order of independent work moves.
enum class Sums
{
    followRecursion,
    feedRecursion
};

template <int G>
using Group = std::integral_constant<int, G>;

// recursion (r) for r = 0 .. n-1 in order; sums (Group<g>, r) for the g
// samples from r on, each sample exactly once.
template <int G, Sums order, typename Recursion, typename GroupSums>
TKA_ALWAYS_INLINE void overlap (int n, Recursion&& recursion, GroupSums&& sums) noexcept
{
    int summed = 0;
    if constexpr (order == Sums::followRecursion)
    {
        for (int r = 0; r < n; ++r)
        {
            recursion (r);
            if (summed + 2 * G <= r + 1)
            {
                sums (Group<G>(), summed);
                summed += G;
            }
        }
        for (; summed + G <= n; summed += G)
            sums (Group<G>(), summed);
        for (; summed < n; ++summed)
            sums (Group<1>(), summed);
    }
    else
    {
        int done = 0;
        for (; summed + G <= n; summed += G)
        {
            sums (Group<G>(), summed);
            for (; done < summed; ++done)
                recursion (done);
        }
        for (; summed < n; ++summed)
            sums (Group<1>(), summed);
        for (; done < n; ++done)
            recursion (done);
    }
}

//==============================================================================
// One block at oversampling factor F with the channels side by side in
// lane type L (Single for mono, Pair for stereo, Wide beyond). The
// constructor copies the designs and states in, store() copies the states
// back; in between the block runs chunk by chunk through the three passes.
template <int F, typename L, typename Sample>
class Block
{
public:
    Block (QuorvelDsp& dsp, int numChannels) noexcept
        : d (dsp),
          channels (numChannels),
          inverseChannels (numChannels > 0 ? 1.0 / numChannels : 0.0),
          inputStage (d.stageHighPass, d.inverseSampleRate, d.inputCoreRate, d.coreLeak,
                      loadLanes<L> (d.inputHighPassState, channels), loadLanes<L> (d.inputCoreState, channels)),
          outputStage (d.stageHighPass, d.inverseSampleRate, d.outputCoreRate, d.coreLeak,
                       loadLanes<L> (d.outputHighPassState, channels), loadLanes<L> (d.outputCoreState, channels)),
          gainPathFilter (d.gainPathHighPass, loadLanes<L> (d.gainPathHighPassState, channels)),
          outputShaper (d.outputShaper),
          postShaperFilter (d.postShaperHighPass, loadLanes<L> (d.postShaperHighPassState, channels)),
          sideChain (loadSideChain (d)),
          interpolator (d.upsamplerTaps),
          decimator (d.downsamplerTaps),
          inputGain (L::fill (d.inputStageGain)),
          scale (L::fill (oversamplingScale)),
          outputGain (L::fill (d.outputStageGain)),
          gain (d.cellGain)
    {
        std::copy (std::begin (d.smoothedParams.current), std::end (d.smoothedParams.current), current);
        dryLine.load (*d.dryDelay, channels);
        upHistory.load (*d.upsamplerHistory, channels);
        downHistory.load (*d.downsamplerHistory, channels);
    }

    void run (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
    {
        for (int first = 0; first < numSamples; first += chunkLength)
        {
            const int n = std::min (chunkLength, numSamples - first);
            inputSide (inputs, first, n);
            sideChainAndGainPath (n);
            outputSide (outputs, first, n);
        }
    }

    void store() noexcept
    {
        std::copy (std::begin (current), std::end (current), d.smoothedParams.current);
        dryLine.store (*d.dryDelay, channels);
        upHistory.store (*d.upsamplerHistory, channels);
        downHistory.store (*d.downsamplerHistory, channels);

        storeLanes (inputStage.core, d.inputCoreState, channels);
        storeLanes (inputStage.highPass.state, d.inputHighPassState, channels);
        storeLanes (outputStage.core, d.outputCoreState, channels);
        storeLanes (outputStage.highPass.state, d.outputHighPassState, channels);
        storeLanes (gainPathFilter.state, d.gainPathHighPassState, channels);
        storeLanes (postShaperFilter.state, d.postShaperHighPassState, channels);

        storeSideChain (d, sideChain);
        d.cellGain = gain;
    }

private:
    static constexpr int dryDelayLength = QuorvelDsp::dryDelayLength;
    static constexpr int decimatorLength = Decimator<F, L>::length;
    static constexpr int phasesTogether = 8 / F; // base samples whose phase sums run together
    static constexpr int sumsTogether = 8;       // base samples whose decimator sums run together

    // Input side: the dry line, the input stage, and the interpolator's
    // sums with the channel mean of every phase.
    void inputSide (const Sample* const* inputs, int first, int n) noexcept
    {
        dryLine.reserve (n);
        upHistory.reserve (n);
        const L* const newest = upHistory.past();
        auto stage = inputStage;

        overlap<phasesTogether, Sums::followRecursion> (
            n,
            [&] (int r) noexcept {
                double x[L::lanes] {};
                for (int j = 0; j < channels; ++j)
                    x[j] = boundedInput (static_cast<double> (inputs[j][first + r]));
                const L in = L::from (x);

                dry[r] = dryLine.past()[-dryDelayLength];
                dryLine.append (in);
                inputPeak[r] = peakOf (x, channels);

                const L w = stage.process (in);
                upHistory.append ((w * inputGain) * scale);
            },
            [&] (auto group, int r) noexcept {
                constexpr int g = decltype (group)::value;
                interpolator.template run<g> (newest + r, u + r);
                for (int i = r; i < r + g; ++i)
                    channelMean (u[i], mean[i]);
            });

        inputStage = stage;
    }

    // The mean over the channels of each phase, summed channel by channel.
    void channelMean (const L* phases, double* means) const noexcept
    {
        for (int k = 0; k < F; ++k)
        {
            double v[L::lanes];
            phases[k].to (v);
            double m = 0.0;
            for (int j = 0; j < channels; ++j)
                m = v[j] * inverseChannels + m;
            means[k] = m;
        }
    }

    // The smoothers, then the linked side chain and every channel's gain
    // path, F sub-steps per base sample.
    void sideChainAndGainPath (int n) noexcept
    {
        downHistory.reserve (F * n);
        const auto& sp = d.smoothedParams;
        auto chain = sideChain;
        auto gainPath = gainPathFilter;
        auto postShaper = postShaperFilter;
        const auto shaper = outputShaper;
        double c[Smoothed::numValues];
        std::copy (std::begin (current), std::end (current), c);

        for (int r = 0; r < n; ++r)
        {
            for (int p = 0; p < Smoothed::numValues; ++p)
                c[p] = (sp.target[p] - c[p]) * sp.coefficient + c[p];
            mix[r] = c[Smoothed::powerCrossfade];

            double meter = 1.0;
            const GainCellCoefficients cell (c[Smoothed::modeResistance], d.darkConductance);
            const L gainControl = L::fill (c[Smoothed::gainTaper]);

            // Each step's gain path comes after the next step's side chain in
            // program order, when its gain is ready, so its work does not sit
            // waiting in the scheduler while the chain runs.
            double gains[maxOversamplingFactor];
            auto gainPathStep = [&] (int k) noexcept {
                L v = (u[r][k] * L::fill (gains[k])) * gainControl;
                v = gainPath.process (v);
                v = shaper.process (v);
                downHistory.append (postShaper.process (v));
                meter = std::min (meter, gains[k] * gainMeterScale);
            };

            TKA_UNROLL (4)
            for (int k = 0; k < F; ++k)
            {
                gains[k] = chain.step (mean[r][k] * c[Smoothed::peakReductionTaper], cell);
                if (k > 0)
                    gainPathStep (k - 1);
            }
            gainPathStep (F - 1);
            gain = gains[F - 1];
            gainMeter[r] = meter;
        }

        std::copy (std::begin (c), std::end (c), current);
        sideChain = chain;
        gainPathFilter = gainPath;
        postShaperFilter = postShaper;
    }

    // Back to the base rate through the decimator's sums, then the output
    // stage, the power crossfade, the meters and the needle.
    void outputSide (Sample* const* outputs, int first, int n) noexcept
    {
        const L* const past = downHistory.past() - F * n; // before this chunk's sub-samples
        auto stage = outputStage;

        overlap<sumsTogether, Sums::feedRecursion> (
            n,
            [&] (int r) noexcept {
                const L dec = decimated[r] / scale;
                const L wetOut = stage.process (dec) * outputGain;

                double w[L::lanes];
                wetOut.to (w);
                const double outputPeak = peakOf (w, channels);

                const L out = (wetOut - dry[r]) * L::fill (mix[r]) + dry[r];
                double y[L::lanes];
                out.to (y);
                for (int j = 0; j < channels; ++j)
                    outputs[j][first + r] = static_cast<Sample> (y[j]);

                const double meter[3] { inputPeak[r], gainMeter[r], outputPeak };
                moveNeedle (d, std::abs (meter[d.meterSource]));
            },
            [&] (auto group, int r) noexcept {
                decimator.template run<decltype (group)::value> (past + F * r, decimated + r);
            });

        outputStage = stage;
    }

    QuorvelDsp& d;
    const int channels;
    const double inverseChannels;

    StageSection<L> inputStage, outputStage;
    FirstOrderSection<L> gainPathFilter;
    ShaperSection<L> outputShaper;
    FirstOrderSection<L> postShaperFilter;
    SideChain sideChain;
    Interpolator<F, L> interpolator;
    Decimator<F, L> decimator;
    const L inputGain, scale, outputGain;
    double gain;
    double current[Smoothed::numValues];

    LaneHistory<L, dryDelayLength, chunkLength> dryLine;
    LaneHistory<L, upsamplerTapCount, chunkLength> upHistory;
    LaneHistory<L, decimatorLength, F * chunkLength> downHistory;

    // One chunk's values between the passes.
    L dry[chunkLength], u[chunkLength][maxOversamplingFactor], decimated[chunkLength];
    double mean[chunkLength][maxOversamplingFactor], inputPeak[chunkLength], gainMeter[chunkLength], mix[chunkLength];
};

// Flattened: every call in it is inlined, so this compilation's code
// never calls a function the other compilation also defines.
template <int F, typename L, typename Sample>
TKA_FLATTEN void runBlock (QuorvelDsp& d, int channels, int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    Block<F, L, Sample> block (d, channels);
    block.run (numSamples, inputs, outputs);
    block.store();
}

template <int F, typename Sample>
void runAt (QuorvelDsp& d, int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    const int n = d.activeChannels();
    if (n <= 1)
        runBlock<F, Single> (d, n, numSamples, inputs, outputs);
    else if (n == 2)
        runBlock<F, Pair> (d, n, numSamples, inputs, outputs);
    else
        runBlock<F, Wide> (d, n, numSamples, inputs, outputs);
}

template <typename Sample>
void runModelIn (QuorvelDsp& d, int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept
{
    const DenormalGuard noDenormals;

    switch (d.oversamplingFactor)
    {
        case 4: runAt<4> (d, numSamples, inputs, outputs); break;
        case 2: runAt<2> (d, numSamples, inputs, outputs); break;
        case 1: runAt<1> (d, numSamples, inputs, outputs); break;
        default: break; // not prepared yet
    }
}

// One side-chain step alone, for QuorvelDsp::sideChainStep; flattened too.
TKA_FLATTEN double sideChainStepIn (QuorvelDsp& d, double mean) noexcept
{
    SideChain sc = loadSideChain (d);
    const GainCellCoefficients cell (d.smoothedParams.current[Smoothed::modeResistance], d.darkConductance);
    const double gain = sc.step (mean * d.smoothedParams.current[Smoothed::peakReductionTaper], cell);
    storeSideChain (d, sc);
    return gain;
}
} // namespace

} // namespace TKA
