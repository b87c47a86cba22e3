#pragma once

#include "dsp/BaseDsp.h"

namespace TKA
{

// Placeholder until the leveling amplifier model lands: a 32-sample delay.
class QuorvelDsp : public BaseDsp
{
public:
    QuorvelDsp();
    ~QuorvelDsp() override;

    void prepare (double sampleRate, int blockSize, int numInputs, int numOutputs) override;
    void setParameter (int index, float rawValue) override;
    void process (int numSamples, const float* const* inputs, float* const* outputs) override;
    void process (int numSamples, const double* const* inputs, double* const* outputs) override;
    void processBypass (int numSamples, const float* const* inputs, float* const* outputs) override;
    void processBypass (int numSamples, const double* const* inputs, double* const* outputs) override;
    double getMeterValue (int index) const override;
    double getOutputParameterValue (int index) const override;

private:
    template <typename T>
    void delay (int numSamples, const T* const* inputs, T* const* outputs) noexcept;

    double ring[8][32] {};
    int pos = 0;
    int channels = 0;
};

} // namespace TKA
