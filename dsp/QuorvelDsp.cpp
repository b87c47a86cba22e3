#include "dsp/QuorvelDsp.h"

#include <algorithm>
#include <iterator>

namespace TKA
{

QuorvelDsp::QuorvelDsp() { latency = 32; }
QuorvelDsp::~QuorvelDsp() = default;

void QuorvelDsp::prepare (double rate, int block, int ins, int outs)
{
    sampleRate = rate;
    blockSize = block;
    numInputs = ins;
    numOutputs = outs;
    channels = std::clamp (std::min (ins, outs), 0, 8);
    for (auto& c : ring)
        std::fill (std::begin (c), std::end (c), 0.0);
    pos = 0;
}

void QuorvelDsp::setParameter (int, float) {}

template <typename T>
void QuorvelDsp::delay (int numSamples, const T* const* inputs, T* const* outputs) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const double x = inputs[c][i];
            outputs[c][i] = static_cast<T> (ring[c][pos]);
            ring[c][pos] = x;
        }
        pos = (pos + 1) % 32;
    }
}

void QuorvelDsp::process (int n, const float* const* in, float* const* out) { delay (n, in, out); }
void QuorvelDsp::process (int n, const double* const* in, double* const* out) { delay (n, in, out); }
void QuorvelDsp::processBypass (int n, const float* const* in, float* const* out) { delay (n, in, out); }
void QuorvelDsp::processBypass (int n, const double* const* in, double* const* out) { delay (n, in, out); }
double QuorvelDsp::getMeterValue (int) const { return 0.0; }
double QuorvelDsp::getOutputParameterValue (int) const { return 0.0; }

} // namespace TKA
