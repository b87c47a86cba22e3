#pragma once

#include "dsp/DelayBuffer.h"

#include <algorithm>

namespace TKA
{

// A block's working copy of a DelayBuffer: its first `channels` channels side
// by side in one lane value (Single, Pair or Wide), appended at the
// end and read contiguously, the last `Length` values moved back to the front
// once `Spare` more have been appended. Loaded from the buffer when a block
// starts and stored back when it ends, so between blocks the buffer holds
// exactly the values it would hold had every one been pushed into it.
template <typename L, int Length, int Spare>
struct LaneHistory
{
    void load (const DelayBuffer& buffer, int channels) noexcept
    {
        for (int i = 0; i < Length; ++i)
        {
            double v[L::lanes] {};
            for (int c = 0; c < channels; ++c)
                v[c] = buffer.window (c)[i];
            values[i] = L::from (v);
        }
        end = Length;
    }

    void store (DelayBuffer& buffer, int channels) const noexcept
    {
        for (int i = end - Length; i < end; ++i)
        {
            double v[L::lanes];
            values[i].to (v);
            for (int c = 0; c < channels; ++c)
                buffer.push (c, v[c]);
        }
    }

    // Makes room for `count` more values.
    void reserve (int count) noexcept
    {
        if (end + count > Length + Spare)
        {
            std::copy (values + end - Length, values + end, values);
            end = Length;
        }
    }

    void append (L x) noexcept { values[end++] = x; }

    // Just past the newest value: past()[-t] was appended t appends ago.
    const L* past() const noexcept { return values + end; }

    L values[Length + Spare];
    int end = Length;
};

} // namespace TKA
