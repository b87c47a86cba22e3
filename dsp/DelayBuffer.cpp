/*
 * Builds, swaps and zeroes the doubled rings; pushing and reading are inline in the header.
 */
#include "dsp/DelayBuffer.h"

#include <algorithm>

namespace TKA
{

// Negative sizes become 0. The members channels and length must stay declared before data, which
// is sized from them.
DelayBuffer::DelayBuffer (int numChannels, int ringLength)
    : channels (std::max (numChannels, 0)),
      length (std::max (ringLength, 0)),
      data (static_cast<size_t> (channels), std::vector<double> (2 * static_cast<size_t> (length), 0.0)),
      writePos (static_cast<size_t> (channels), 0)
{
}

void DelayBuffer::retire (std::unique_ptr<DelayBuffer>& current, std::unique_ptr<DelayBuffer> replacement) noexcept
{
    // Dropping the older predecessor first keeps the chain at one retired buffer.
    if (current != nullptr)
        current->retired.reset();

    replacement->retired = std::move (current);
    current = std::move (replacement);
}

void DelayBuffer::reallocate (std::unique_ptr<DelayBuffer>& current, int numChannels, int ringLength)
{
    // Allocation finishes before retire changes either pointer.
    retire (current, std::make_unique<DelayBuffer> (numChannels, ringLength));
}

void DelayBuffer::clear() noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        auto& values = data[static_cast<size_t> (c)];
        std::fill (values.begin(), values.end(), 0.0);
        writePos[static_cast<size_t> (c)] = 0;
    }
}

} // namespace TKA
