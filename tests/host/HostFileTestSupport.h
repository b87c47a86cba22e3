/*
 * Builds WAV files in memory whose size fields may disagree with their content, for tests of how a
 * reader takes them. Calls are chained: chunk(), format() and data() append to one body in call
 * order, and bytes() puts the RIFF header in front when the file is asked for.
 */
#pragma once

#include "common/FileSizeLimit.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace TKA::test::hostfiles
{

// WAV bytes put together chunk by chunk, each with the size field it claims
// and the bytes it really has.
class WavBytes
{
public:
    // The delta is added to the true RIFF size, so 0 gives a correct header.
    WavBytes& header (const char* riff = "RIFF", std::int64_t riffSizeDelta = 0)
    {
        riffId = riff;
        delta = riffSizeDelta;
        return *this;
    }

    WavBytes& chunk (const char* id, std::uint32_t claimedSize, const juce::MemoryBlock& bytes)
    {
        // true appends to the body; without it a chunk would replace those before it.
        juce::MemoryOutputStream out (body, true);
        out.write (id, 4);
        out.writeInt ((int) claimedSize);
        out.write (bytes.getData(), bytes.getSize());
        return *this;
    }

    WavBytes& chunk (const char* id, const juce::MemoryBlock& bytes)
    {
        return chunk (id, (std::uint32_t) bytes.getSize(), bytes);
    }

    // A format chunk for PCM or (tag 3) float samples.
    WavBytes& format (std::uint32_t rate, std::uint16_t channels, std::uint16_t bits = 16, std::uint16_t tag = 1)
    {
        juce::MemoryOutputStream fmt;
        fmt.writeShort ((short) tag);
        fmt.writeShort ((short) channels);
        fmt.writeInt ((int) rate);
        fmt.writeInt ((int) (rate * channels * bits / 8));
        fmt.writeShort ((short) (channels * bits / 8));
        fmt.writeShort ((short) bits);
        return chunk ("fmt ", fmt.getMemoryBlock());
    }

    // Silence of the given length, claiming the given size.
    WavBytes& data (size_t bytes, std::int64_t claimedSize = -1)
    {
        // A negative claim stands for the real length. The parameter has 64 bits so that a claim
        // such as 0xfffffff0 stays positive.
        juce::MemoryBlock zeros (bytes, true);
        return chunk ("data", claimedSize < 0 ? (std::uint32_t) bytes : (std::uint32_t) claimedSize, zeros);
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream out;
        out.write (riffId, 4);
        // The 4 counts "WAVE". A 24-byte format chunk and 9608 bytes of data chunk give 9636.
        out.writeInt ((int) ((std::int64_t) body.getSize() + 4 + delta));
        out.write ("WAVE", 4);
        out.write (body.getData(), body.getSize());
        return out.getMemoryBlock();
    }

    bool writeTo (const juce::File& file) const
    {
        const auto b = bytes();
        return file.replaceWithData (b.getData(), b.getSize());
    }

private:
    // Only the pointer is kept, so the string must outlive this object.
    const char* riffId = "RIFF";
    std::int64_t delta = 0;
    juce::MemoryBlock body;
};

// A file that can't be read gives an empty block.
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

} // namespace TKA::test::hostfiles
