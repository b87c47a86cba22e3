// The per-sample model's entry points, QuorvelDsp::runModel and
// QuorvelDsp::sideChainStep: the AVX2 and FMA compilation of the passes
// where the processor has both, else this one (SSE2, any x86-64). Chosen once
// when the library loads, so the audio thread only reads a flag.

#include "dsp/ModelPasses.h"

namespace TKA
{

#if TKA_MODEL_HAS_AVX2
namespace avx2
{
void runModel (QuorvelDsp& d, int numSamples, const float* const* inputs, float* const* outputs) noexcept;
void runModel (QuorvelDsp& d, int numSamples, const double* const* inputs, double* const* outputs) noexcept;
double sideChainStep (QuorvelDsp& d, double mean) noexcept;
} // namespace avx2
#endif

namespace
{
bool processorHasAvx2AndFma() noexcept
{
#if TKA_MODEL_HAS_AVX2
    __builtin_cpu_init(); // this may run before the library's other constructors
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

const bool useAvx2 = processorHasAvx2AndFma();
} // namespace

void QuorvelDsp::runModel (int numSamples, const float* const* inputs, float* const* outputs) noexcept
{
#if TKA_MODEL_HAS_AVX2
    if (useAvx2)
        return avx2::runModel (*this, numSamples, inputs, outputs);
#endif
    runModelIn (*this, numSamples, inputs, outputs);
}

void QuorvelDsp::runModel (int numSamples, const double* const* inputs, double* const* outputs) noexcept
{
#if TKA_MODEL_HAS_AVX2
    if (useAvx2)
        return avx2::runModel (*this, numSamples, inputs, outputs);
#endif
    runModelIn (*this, numSamples, inputs, outputs);
}

double QuorvelDsp::sideChainStep (double mean) noexcept
{
#if TKA_MODEL_HAS_AVX2
    if (useAvx2)
        return cellGain = avx2::sideChainStep (*this, mean);
#endif
    return cellGain = sideChainStepIn (*this, mean);
}

} // namespace TKA
