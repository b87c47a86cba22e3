#include "DspTestHelpers.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of the test binary while a check is armed.
namespace
{
    std::atomic<bool> armed { false };
    std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (armed.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace TKA
{

TEST (RealTime, ProcessingAllocatesNothing)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        QuorvelDsp dsp;
        dsp.prepare (rate, 512, 2, 2);

        std::vector<float> left (512), right (512);
        std::vector<double> leftD (512), rightD (512);
        for (size_t i = 0; i < 512; ++i)
            left[i] = right[i] = static_cast<float> (leftD[i] = rightD[i] = 0.5 * std::sin (0.05 * static_cast<double> (i)));
        float* p[2] { left.data(), right.data() };
        double* pd[2] { leftD.data(), rightD.data() };

        allocations = 0;
        armed = true;
        dsp.setParameter (Param::PeakRedc, 0.6f);
        dsp.process (512, p, p);
        dsp.process (512, pd, pd);
        dsp.processBypass (512, p, p);
        dsp.processBypass (512, pd, pd);
        (void) dsp.getOutputParameterValue (0);
        (void) dsp.getMeterValue (0);
        dsp.prepare (rate, 512, 2, 2); // the same configuration only resets
        dsp.process (512, p, p);
        armed = false;
        EXPECT_EQ (allocations.load(), 0);
    }

    // A re-design is the one place that allocates.
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    allocations = 0;
    armed = true;
    dsp.prepare (48000.0, 512, 2, 2);
    armed = false;
    EXPECT_GT (allocations.load(), 0);
}

} // namespace TKA
