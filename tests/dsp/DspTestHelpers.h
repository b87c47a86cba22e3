/*
 * Shared tools for the model's tests: a comparison by relative error, a driver that feeds a signal
 * through the model block by block, and a sine source and level meter for making and measuring
 * such signals.
 */
#pragma once

#include <gtest/gtest.h>

#include "dsp/QuorvelDsp.h"

#include <cmath>
#include <iomanip>
#include <vector>

namespace TKA::test
{

// |actual - expected| <= tolerance * |expected| (absolute when expected is 0).
inline ::testing::AssertionResult nearRelative (double actual, double expected, double tolerance)
{
    // Expecting 200 with a tolerance of 0.01 allows an error of 2; expecting 0 allows 0.01 itself.
    const double scale = expected == 0.0 ? 1.0 : std::abs (expected);
    if (std::abs (actual - expected) <= tolerance * scale)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision (17) << actual << " differs from " << expected
                                         << " by " << std::abs (actual - expected) / scale << " relative";
}

#define EXPECT_REL(actual, expected, tolerance) EXPECT_TRUE (::TKA::test::nearRelative ((actual), (expected), (tolerance)))
#define ASSERT_REL(actual, expected, tolerance) ASSERT_TRUE (::TKA::test::nearRelative ((actual), (expected), (tolerance)))

constexpr double pi = 3.141592653589793;

// Runs a whole signal through the model in blocks, in place, one channel
// layout for all channels (every channel gets the same input).
template <typename Sample>
std::vector<std::vector<Sample>> runSignal (QuorvelDsp& dsp, const std::vector<Sample>& input, int channels, int blockSize = 512)
{
    // Each channel gets its own copy, so processing in place leaves the caller's input untouched.
    std::vector<std::vector<Sample>> buffers (static_cast<size_t> (channels), input);
    std::vector<Sample*> pointers;
    for (auto& b : buffers)
        pointers.push_back (b.data());

    const int total = static_cast<int> (input.size());
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const int n = std::min (blockSize, total - start);
        std::vector<Sample*> block;
        for (auto* p : pointers)
            block.push_back (p + start);
        // Input and output are the same pointers. The model keeps its state between calls, so a
        // second signal continues from the first.
        dsp.process (n, block.data(), block.data());
    }
    return buffers;
}

inline std::vector<double> sine (double sampleRate, double frequency, double amplitude, int length)
{
    std::vector<double> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t> (i)] = amplitude * std::sin (2.0 * pi * frequency * i / sampleRate);
    return x;
}

// The range must lie inside x and hold at least one sample. Over whole periods a sine of amplitude
// 1 gives about 0.707.
inline double rms (const std::vector<double>& x, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += x[static_cast<size_t> (i)] * x[static_cast<size_t> (i)];
    return std::sqrt (sum / length);
}

} // namespace TKA::test
