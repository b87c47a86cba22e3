// The shell: construction, the parameters and their smoothers' targets, the
// two reported values and the bypass path. The re-design is Redesign.cpp, the
// per-sample model ModelPasses.h with its entry points in Model.cpp.

#include "dsp/QuorvelDsp.h"

#include "dsp/ApproximatelyEqual.h"
#include "dsp/InputBound.h"
#include "dsp/SideChain.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace TKA
{

namespace
{
// Construction targets, equal to the parameters' defaults: power on,
// "Gain" 0.235 through its taper, "PeakRedc" 0, Compress.
constexpr double constructionTargets[Smoothed::numValues] { 1.0, 0.05359999978542328, 0.001, 0.0 };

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

} // namespace

QuorvelDsp::QuorvelDsp()
    : upsamplerHistory (std::make_unique<DelayBuffer>()),
      downsamplerHistory (std::make_unique<DelayBuffer>()),
      dryDelay (std::make_unique<DelayBuffer>())
{
    latency = dryDelayLength;
    applyConstructionTargets();
}

QuorvelDsp::~QuorvelDsp() = default;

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
    const bool redesignNeeded = oversamplingFactor == 0 // never designed: the first prepare always designs
                             || ! approximatelyEqual (newSampleRate, sampleRate)
                             || newNumInputs != numInputs
                             || newNumOutputs != numOutputs;

    if (! redesignNeeded && newBlockSize != blockSize)
    {
        // Nothing in the model depends on the block size: a host that
        // prepares again for longer blocks (mid-stream, on the audio thread)
        // keeps every design and state, and the output runs on unchanged.
        blockSize = newBlockSize;
        sampleRate = newSampleRate;
        return;
    }

    if (redesignNeeded)
        redesign (newSampleRate, newBlockSize, newNumInputs, newNumOutputs); // changes nothing if it throws
    else
        sampleRate = newSampleRate; // the processor also compares the next rate with this one

    reset();

    // A re-design restored the construction targets; the processor sends
    // its values again before the next block, and they must not glide there.
    settleOnNextBlock = true;
}

void QuorvelDsp::settleSmoothers() noexcept
{
    if (settleOnNextBlock)
    {
        auto& sp = smoothedParams;
        std::copy (std::begin (sp.target), std::end (sp.target), sp.current);
        settleOnNextBlock = false;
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

template <typename Sample>
void QuorvelDsp::silenceUnmodelledChannels (int numSamples, Sample* const* outputs) const noexcept
{
    const int configured = std::min (numInputs, numOutputs);
    for (int c = maxChannels; c < configured; ++c)
        std::fill (outputs[c], outputs[c] + numSamples, Sample (0));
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
            const double x = boundedInput (static_cast<double> (inputs[c][i]));
            const double y = dryDelay->pushedAgo (c, dryDelayLength);
            dryDelay->push (c, x);
            outputs[c][i] = static_cast<Sample> (y);
        }
    }

    silenceUnmodelledChannels (numSamples, outputs);
}

void QuorvelDsp::process (int numSamples, const float* const* inputs, float* const* outputs)
{
    if (numSamples <= 0)
        return;

    settleSmoothers();
    runModel (numSamples, inputs, outputs);
    silenceUnmodelledChannels (numSamples, outputs);
}

void QuorvelDsp::process (int numSamples, const double* const* inputs, double* const* outputs)
{
    if (numSamples <= 0)
        return;

    settleSmoothers();
    runModel (numSamples, inputs, outputs);
    silenceUnmodelledChannels (numSamples, outputs);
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
