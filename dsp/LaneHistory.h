#pragma once

#include "dsp/DelayBuffer.h"

#include <algorithm>

namespace TKA
{

// A block's working copy of a DelayBuffer for the mono and stereo loops: the
// channels side by side in one lane value (Pair or Single), appended at the
// end and read contiguously, the last `Length` values moved back to the front
// once `Spare` more have been appended. Loaded from the buffer when a block
// starts and stored back when it ends, so between blocks the buffer holds
// exactly the values it would hold had every one been pushed into it.
template <typename L, int Length, int Spare>
struct LaneHistory
{
    void load (const DelayBuffer& buffer) noexcept
    {
        const double* left = buffer.window (0);
        const double* right = buffer.window (L::lanes == 2 ? 1 : 0);
        for (int i = 0; i < Length; ++i)
            values[i] = L::gather (left + i, right + i);
        end = Length;
    }

    void store (DelayBuffer& buffer) const noexcept
    {
        for (int i = end - Length; i < end; ++i)
        {
            buffer.push (0, values[i].left());
            if constexpr (L::lanes == 2)
                buffer.push (1, values[i].right());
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
