#pragma once

namespace TKA
{

// Ring buffer for the dry delay and the oversampling filter histories.
// Every value is stored twice, at slot p and at p + length, so the last
// `length` values always lie in one contiguous run and no filter sum wraps.
//
// A replacement (reallocate) keeps the buffer it replaced alive until the
// next replacement, so nothing that may still be in use is freed by the
// call that replaces it.
struct DelayBuffer
{
    DelayBuffer() noexcept = default;
    DelayBuffer (int numChannels, int ringLength);
    ~DelayBuffer();

    DelayBuffer (const DelayBuffer&) = delete;
    DelayBuffer& operator= (const DelayBuffer&) = delete;

    // Frees this buffer's own predecessor (and its chain), then returns a new
    // zeroed buffer whose predecessor is this one. The owner stores the result
    // in place of this buffer.
    DelayBuffer* reallocate (int numChannels, int ringLength);

    // All values 0, all write positions 0.
    void clear() noexcept;

    void push (int channel, double x) noexcept
    {
        auto& p = writePos[channel];
        data[channel][p] = x;
        data[channel][p + length] = x;
        if (++p == length)
            p = 0;
    }

    // The value pushed t pushes ago, t = 1 .. length.
    double pushedAgo (int channel, int t) const noexcept
    {
        return data[channel][writePos[channel] + length - t];
    }

    // The last `length` values, oldest first: window[i] was pushed
    // length - i pushes ago.
    const double* window (int channel) const noexcept
    {
        return data[channel] + writePos[channel];
    }

    int channels = 0;
    int length = 0;
    double** data = nullptr;
    int* writePos = nullptr;
    DelayBuffer* retired = nullptr;
};

} // namespace TKA
