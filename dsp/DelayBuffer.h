#pragma once

#include <memory>
#include <vector>

namespace TKA
{

// Ring buffer for the dry delay and the oversampling filter histories.
// Every value is stored twice, at slot p and at p + length, so the last
// `length` values always lie in one contiguous run and no filter sum wraps.
//
// A replacement keeps the buffer it replaced alive until the next
// replacement, so nothing that may still be in use is freed by the call that
// replaces it.
struct DelayBuffer
{
    DelayBuffer() noexcept = default;
    DelayBuffer (int numChannels, int ringLength);

    DelayBuffer (const DelayBuffer&) = delete;
    DelayBuffer& operator= (const DelayBuffer&) = delete;

    // Puts `replacement` in place of `current`, which becomes its retired
    // predecessor; the buffer `current` had retired is freed. Allocates
    // nothing, so a design can build its buffers first and commit them after.
    static void retire (std::unique_ptr<DelayBuffer>& current, std::unique_ptr<DelayBuffer> replacement) noexcept;

    // A new zeroed buffer in place of `current`, as retire does. If the
    // allocation throws, `current` and its predecessor are unchanged.
    static void reallocate (std::unique_ptr<DelayBuffer>& current, int numChannels, int ringLength);

    // All values 0, all write positions 0.
    void clear() noexcept;

    void push (int channel, double x) noexcept
    {
        auto& p = writePos[static_cast<size_t> (channel)];
        auto& values = data[static_cast<size_t> (channel)];
        values[static_cast<size_t> (p)] = x;
        values[static_cast<size_t> (p + length)] = x;
        if (++p == length)
            p = 0;
    }

    // The value pushed t pushes ago, t = 1 .. length.
    double pushedAgo (int channel, int t) const noexcept
    {
        return window (channel)[length - t];
    }

    // The last `length` values, oldest first: window[i] was pushed
    // length - i pushes ago.
    const double* window (int channel) const noexcept
    {
        return data[static_cast<size_t> (channel)].data() + writePos[static_cast<size_t> (channel)];
    }

    int channels = 0;
    int length = 0;
    std::vector<std::vector<double>> data; // per channel, 2 * length values
    std::vector<int> writePos;
    std::unique_ptr<DelayBuffer> retired;
};

} // namespace TKA
