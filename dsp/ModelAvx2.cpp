// The per-sample model compiled for processors with AVX2 and FMA (the flags
// are in dsp/CMakeLists.txt: -mavx2 -mfma -ffp-contract=off, so only the
// model's explicit multiply-adds fuse); Model.cpp calls it only where the
// processor reports both.

#include "dsp/Compiler.h"

#if TKA_MODEL_HAS_AVX2
 #if ! defined(__AVX2__) || ! defined(__FMA__)
  #error "ModelAvx2.cpp is compiled with -mavx2 -mfma"
 #endif
 #define TKA_MODEL_AVX2 1

 #include "dsp/ModelPasses.h"

namespace TKA::avx2
{
void runModel (QuorvelDsp& d, int numSamples, const float* const* inputs, float* const* outputs) noexcept
{
    runModelIn (d, numSamples, inputs, outputs);
}

void runModel (QuorvelDsp& d, int numSamples, const double* const* inputs, double* const* outputs) noexcept
{
    runModelIn (d, numSamples, inputs, outputs);
}

double sideChainStep (QuorvelDsp& d, double mean) noexcept
{
    return sideChainStepIn (d, mean);
}
} // namespace TKA::avx2
#endif
