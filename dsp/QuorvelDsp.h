#pragma once

#include "dsp/BaseDsp.h"
#include "dsp/DelayBuffer.h"
#include "dsp/FilterCoefficients.h"
#include "dsp/Oversampling.h"
#include "dsp/Parameters.h"
#include "dsp/Shapers.h"

#include <atomic>
#include <memory>

namespace TKA
{

// The leveling amplifier. Per base-rate sample the signal meets, in order:
//  1. dryDelay (the dry signal, 32 samples late, for the power crossfade);
//  2. the input stage: inputCoreState with stageHighPass and
//     inputHighPassState, times inputStageGain;
//  3. the interpolator: upsamplerHistory and upsamplerTaps, F sub-samples;
//  4. per sub-sample, the linked side chain on the channel mean (times the
//     peak-reduction taper and dividerRatio): sideChainHighPass,
//     sideChainShaper, sideChainShelf, couplingHighPass, driveCurve,
//     sideChainBandPass, the detector (cellConductance, riseRate, fallRate,
//     darkConductance), the network giving cellGain and dividerRatio;
//  5. the gain path per channel, times cellGain and the gain taper:
//     gainPathHighPass, outputShaper, postShaperHighPass;
//  6. the decimator: downsamplerHistory and downsamplerTaps;
//  7. the output stage: outputCoreState with stageHighPass and
//     outputHighPassState, times outputStageGain;
//  8. the power crossfade against the dry signal;
//  9. the needle: the meter picked by meterSource through needleFilter into
//     needleValue.
// The shell (parameters, smoothers' targets, getters, bypass) is in
// QuorvelDsp.cpp, the re-design and reset in Redesign.cpp, the per-sample
// model in ModelPasses.h, compiled by Model.cpp for any x86-64 and by
// ModelAvx2.cpp for processors with AVX2 and FMA (Model.cpp picks one).
class QuorvelDsp : public BaseDsp
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int dryDelayLength = 32;

    // Taper levels at raw values 0, 0.1, ..., 1, linearly interpolated.
    static constexpr double gainTaper[11] { 0.0, 0.005, 0.041, 0.077, 0.113, 0.149, 0.288, 0.51, 0.75, 0.98, 1.0 };
    static constexpr double peakReductionTaper[11] { 0.001, 0.011, 0.035, 0.068, 0.101, 0.143, 0.258, 0.479, 0.703, 0.909, 1.0 };

    static constexpr double limitResistance = 1300.0; // ohms in series with the cell in Limit mode

    QuorvelDsp();
    ~QuorvelDsp() override;

    QuorvelDsp (const QuorvelDsp&) = delete;
    QuorvelDsp& operator= (const QuorvelDsp&) = delete;

    void prepare (double sampleRate, int blockSize, int numInputs, int numOutputs) override;
    void setParameter (int index, float rawValue) override;

    void process (int numSamples, const float* const* inputs, float* const* outputs) override;
    void process (int numSamples, const double* const* inputs, double* const* outputs) override;
    void processBypass (int numSamples, const float* const* inputs, float* const* outputs) override;
    void processBypass (int numSamples, const double* const* inputs, double* const* outputs) override;

    double getMeterValue (int index) const override;
    double getOutputParameterValue (int index) const override;

    // Channels the model runs: the configured count, at most maxChannels.
    // Channels beyond that are silenced rather than processed.
    int activeChannels() const noexcept;

    // One oversampled step of the side chain and gain cell, fed with the
    // channel mean; updates cellGain and dividerRatio and returns cellGain.
    double sideChainStep (double mean) noexcept;

    //==============================================================================
    // The model's state, in signal-flow groups. Public so the tests can check
    // designs and states; the processor reaches the DSP only through BaseDsp.

    struct SmoothedParams
    {
        double coefficient = 0.0;
        double current[Smoothed::numValues] {};
        double target[Smoothed::numValues] {};
    };

    std::atomic<bool> powerOn { true };
    SmoothedParams smoothedParams;
    double inverseSampleRate = 0.0;
    double cellGain = 0.0, dividerRatio = 0.0;
    double cellConductance = 0.0, darkConductance = 0.0;
    double riseRate = 0.0, fallRate = 0.0;
    double inputStageGain = 0.0, outputStageGain = 0.0, inputCoreRate = 0.0, outputCoreRate = 0.0, coreLeak = 0.0;
    double inputCoreState[maxChannels] {}, outputCoreState[maxChannels] {};
    FilterCoefficients stageHighPass;
    double inputHighPassState[maxChannels] {}, outputHighPassState[maxChannels] {};
    FilterCoefficients sideChainBandPass;
    double bandPassState1 = 0.0, bandPassState2 = 0.0;
    double detectorExponent = 0.0, detectorScale = 0.0;
    int oversamplingFactor = 0;
    UpsamplerTaps upsamplerTaps {};
    DownsamplerTaps downsamplerTaps {};
    std::unique_ptr<DelayBuffer> upsamplerHistory;
    std::unique_ptr<DelayBuffer> downsamplerHistory;
    std::unique_ptr<DelayBuffer> dryDelay;
    FilterCoefficients gainPathHighPass;
    double gainPathHighPassState[maxChannels] {};
    Shaper outputShaper;
    FilterCoefficients postShaperHighPass;
    double postShaperHighPassState[maxChannels] {};
    FilterCoefficients sideChainHighPass;
    double sideChainHighPassState = 0.0;
    Shaper sideChainShaper;
    FilterCoefficients sideChainShelf;
    double shelfState = 0.0;
    FilterCoefficients couplingHighPass;
    double couplingState = 0.0;
    DriveCurve driveCurve;
    FilterCoefficients needleFilter;
    double needleX1 = 0.0, needleX2 = 0.0, needleY1 = 0.0, needleY2 = 0.0;
    std::atomic<double> needleValue { 0.0 };
    int meterSource = 1; // 0 input peak, 1 gain meter, 2 output peak

private:
    // Set by a prepare: the first processed block starts every smoother at
    // its target, so the values the host sent before it take effect at once.
    bool settleOnNextBlock = false;

    void settleSmoothers() noexcept;
    void redesign (double newSampleRate, int newBlockSize, int newNumInputs, int newNumOutputs);
    void reset() noexcept;
    void applyConstructionTargets() noexcept;

    // The per-sample model's entry points (Model.cpp).
    void runModel (int numSamples, const float* const* inputs, float* const* outputs) noexcept;
    void runModel (int numSamples, const double* const* inputs, double* const* outputs) noexcept;

    template <typename Sample>
    void runBypass (int numSamples, const Sample* const* inputs, Sample* const* outputs) noexcept;

    template <typename Sample>
    void silenceUnmodelledChannels (int numSamples, Sample* const* outputs) const noexcept;
};

} // namespace TKA
