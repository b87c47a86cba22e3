#include "dsp/DelayBuffer.h"

#include <algorithm>

namespace TKA
{

DelayBuffer::DelayBuffer (int numChannels, int ringLength)
    : channels (std::max (numChannels, 0)),
      length (std::max (ringLength, 0))
{
    data = new double*[static_cast<size_t> (channels)];
    writePos = new int[static_cast<size_t> (channels)];

    for (int c = 0; c < channels; ++c)
    {
        data[c] = new double[2 * static_cast<size_t> (length)];
        writePos[c] = 0;
    }

    clear();
}

DelayBuffer::~DelayBuffer()
{
    for (int c = 0; c < channels; ++c)
        delete[] data[c];

    delete[] data;
    delete[] writePos;
    delete retired;
}

DelayBuffer* DelayBuffer::reallocate (int numChannels, int ringLength)
{
    delete retired;
    retired = nullptr;

    auto* replacement = new DelayBuffer (numChannels, ringLength);
    replacement->retired = this;
    return replacement;
}

void DelayBuffer::clear() noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        std::fill (data[c], data[c] + 2 * length, 0.0);
        writePos[c] = 0;
    }
}

} // namespace TKA
