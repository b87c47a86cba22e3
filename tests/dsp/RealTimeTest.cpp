#include "DspTestHelpers.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation and deallocation of the test binary while a check
// is armed, and makes the armed allocation numbered failAt (from 0) throw.
namespace
{
std::atomic<bool> armed { false };
std::atomic<int> allocations { 0 };
std::atomic<int> deallocations { 0 };
std::atomic<int> failAt { -1 };

void arm (int allocationToFail = -1) noexcept
{
    allocations = 0;
    deallocations = 0;
    failAt = allocationToFail;
    armed = true;
}

void disarm() noexcept { armed = false; }

// Out of line: a free() inlined into a delete expression reads to the
// compiler as a mismatched deallocation.
[[gnu::noinline]] void release (void* p) noexcept
{
    if (p != nullptr && armed.load (std::memory_order_relaxed))
        deallocations.fetch_add (1, std::memory_order_relaxed);
    std::free (p);
}
} // namespace

void* operator new (std::size_t size)
{
    if (armed.load (std::memory_order_relaxed)
        && allocations.fetch_add (1, std::memory_order_relaxed) == failAt.load (std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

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

        arm();
        dsp.setParameter (Param::PeakRedc, 0.6f);
        dsp.process (512, p, p);
        dsp.process (512, pd, pd);
        dsp.processBypass (512, p, p);
        dsp.processBypass (512, pd, pd);
        (void) dsp.getOutputParameterValue (0);
        (void) dsp.getMeterValue (0);
        dsp.prepare (rate, 512, 2, 2); // the same configuration only resets
        dsp.process (512, p, p);
        dsp.prepare (rate, 4096, 2, 2); // a longer block keeps everything
        dsp.process (512, p, p);
        disarm();
        EXPECT_EQ (allocations.load(), 0);
        EXPECT_EQ (deallocations.load(), 0);
    }

    // A re-design is the one place that allocates.
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 2, 2);
    arm();
    dsp.prepare (48000.0, 512, 2, 2);
    disarm();
    EXPECT_GT (allocations.load(), 0);
}

// Every allocation a construction or a re-design makes is failed once in
// turn: nothing leaks, and a failed re-design leaves the old design whole and
// in use, its output the same bit for bit as that of a twin never re-prepared.
TEST (RealTime, AFailedAllocationLeaksNothingAndKeepsTheOldDesign)
{
    for (int k = 0;; ++k)
    {
        arm (k);
        bool threw = false;
        try
        {
            QuorvelDsp dsp;
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        disarm();
        if (! threw)
            break;
        EXPECT_EQ (allocations.load() - 1, deallocations.load()) << "construction, allocation " << k;
    }

    std::vector<double> programme (3000), next (3000);
    for (size_t i = 0; i < programme.size(); ++i)
    {
        programme[i] = 0.8 * std::sin (0.07 * static_cast<double> (i));
        next[i] = 0.3 * std::sin (0.011 * static_cast<double> (i));
    }

    int failed = 0;
    for (int k = 0;; ++k)
    {
        SCOPED_TRACE (k);
        QuorvelDsp dsp, twin;
        for (auto* d : { &dsp, &twin })
        {
            d->prepare (44100.0, 512, 2, 2);
            d->setParameter (Param::PeakRedc, 0.7f);
            d->setParameter (Param::Mode, 1.0f);
            test::runSignal (*d, programme, 2);
        }

        arm (k);
        bool threw = false;
        try
        {
            dsp.prepare (96000.0, 256, 1, 1);
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        disarm();
        if (! threw)
            break;

        ++failed;
        EXPECT_EQ (allocations.load() - 1, deallocations.load()); // the failed attempt's own, all freed
        EXPECT_EQ (dsp.sampleRate, 44100.0);
        EXPECT_EQ (dsp.blockSize, 512);
        EXPECT_EQ (dsp.numInputs, 2);
        EXPECT_EQ (dsp.numOutputs, 2);
        EXPECT_EQ (dsp.oversamplingFactor, 4);
        for (const auto* buffer : { dsp.upsamplerHistory.get(), dsp.downsamplerHistory.get(), dsp.dryDelay.get() })
            EXPECT_EQ (buffer->channels, 2);
        EXPECT_EQ (dsp.downsamplerHistory->length, 129);
        EXPECT_EQ (test::runSignal (dsp, next, 2), test::runSignal (twin, next, 2));
    }
    EXPECT_GE (failed, 3); // at least the three ring buffers
}

} // namespace TKA
