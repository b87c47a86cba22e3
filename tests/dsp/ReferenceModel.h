#pragma once

#include <vector>

namespace TKA::test
{

// The designed values the reference model takes from outside: the filter
// sections, the two shapers and the oversampling taps, as a re-design at one
// sample rate leaves them. Everything else (constants, rates, rest values,
// tapers) the model works out itself.
struct ReferenceDesign
{
    struct Section
    {
        double b0 = 0.0, b1 = 0.0, a1 = 0.0, b2 = 0.0, a2 = 0.0;
    };

    struct Polynomial
    {
        double c[8] {};
        double lower = 0.0, upper = 0.0;
    };

    Section stageHighPass, gainPathHighPass, postShaperHighPass;
    Section sideChainHighPass, sideChainShelf, couplingHighPass, sideChainBandPass;
    Section needleFilter;
    Polynomial outputShaper, sideChainShaper;
    double upsamplerTaps[4][33] {};
    double downsamplerTaps[129] {};
};

// The leveling amplifier written out plainly, one base-rate sample and one
// channel at a time, every step in signal order as the model defines it:
// literal exp in the detector, the resistor network as drawn, plain ring
// buffers. It is slow on purpose and shares no code with the product, so the
// product's faster loops can be checked against it.
class ReferenceModel
{
public:
    // Parameter indices, and the four smoothed values.
    enum Parameter
    {
        power,
        gain,
        peakReduction,
        mode,
        vuLevel
    };
    enum Smoothed
    {
        crossfadeLevel,
        gainLevel,
        peakReductionLevel,
        modeResistance
    };

    // A re-design followed by a reset, with the construction targets.
    void prepare (double sampleRate, int numChannels, const ReferenceDesign& design);
    void setParameter (int index, float rawValue);

    // In place, numChannels channels.
    void process (int numSamples, double* const* channels);
    void processBypass (int numSamples, double* const* channels);

    double getMeterValue() const;
    double getOutputParameterValue() const;

    bool powerOn = true;
    int meterSource = 1;
    double current[4] {}, target[4] {};
    double cellGain = 0.0, dividerRatio = 0.0, cellConductance = 0.0;
    double needleValue = 0.0;

private:
    struct Ring
    {
        void reset (int length);
        void push (double x);
        double pushedAgo (int t) const; // t = 1 .. length

        std::vector<double> values;
        int next = 0;
    };

    struct Channel
    {
        double inputCore = 0.0, inputHighPass = 0.0;
        double gainPathHighPass = 0.0, postShaperHighPass = 0.0;
        double outputCore = 0.0, outputHighPass = 0.0;
        Ring dry, upsampler, downsampler;
    };

    double sideChainStep (double mean);
    double needleStep (double x);

    ReferenceDesign d;
    int channels = 0;
    int factor = 1;
    double smoothing = 0.0, inverseSampleRate = 0.0, coreLeak = 0.0;
    double riseRate = 0.0, fallRate = 0.0;

    std::vector<Channel> perChannel;
    double sideChainHighPassState = 0.0, shelfState = 0.0, couplingState = 0.0;
    double bandPassState1 = 0.0, bandPassState2 = 0.0;
    double needleX1 = 0.0, needleX2 = 0.0, needleY1 = 0.0, needleY2 = 0.0;
};

} // namespace TKA::test
