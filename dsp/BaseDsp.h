#pragma once

namespace TKA
{

// The processor drives its DSP only through this interface. Everything but
// prepare and getMeterValue is called on the audio thread and must neither
// allocate nor lock.
struct BaseDsp
{
    virtual ~BaseDsp() = default;

    virtual void prepare (double sampleRate, int blockSize, int numInputs, int numOutputs) = 0;
    virtual void setParameter (int index, float rawValue) = 0;

    virtual void process (int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void process (int numSamples, const double* const* inputs, double* const* outputs) = 0;

    virtual void processBypass (int numSamples, const float* const* inputs, float* const* outputs) = 0;
    virtual void processBypass (int numSamples, const double* const* inputs, double* const* outputs) = 0;

    // Message thread (editor timer): the needle position.
    virtual double getMeterValue (int index) const = 0;
    // Audio thread: the gain-reduction value for the host's meter.
    virtual double getOutputParameterValue (int index) const = 0;

    int latency = 0;
    int blockSize = 0;
    double sampleRate = 0.0;
    int numInputs = 0;
    int numOutputs = 0;
};

} // namespace TKA
