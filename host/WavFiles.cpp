/*
 * Reads and writes WAV files through JUCE's WavAudioFormat, with checks of its own around it.
 * WavReader takes a file through checkInputFile(), then checkWavChunks(), and only then gives the
 * stream to the framework's reader. WavWriter writes 32-bit float samples to an OutputFile's
 * temporary stream, and the target changes only when finish() commits it. readWav() and writeWav()
 * do the same for a whole buffer at once.
 */
#include "host/WavFiles.h"

#include <cmath>
#include <cstdint>

namespace TKA::host
{

namespace
{
// A chunk ID as the stream reads it, the way the framework's reader forms it.
int fourCC (const char (&id)[5]) noexcept { return (int) juce::ByteOrder::littleEndianInt (id); }

juce::String chunkName (int id)
{
    juce::String name;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The lowest byte is the first in the file, so the name comes out in reading order;
        // unprintable bytes show as question marks.
        const auto c = (char) ((std::uint32_t (id) >> shift) & 0xff);
        name << (c >= ' ' && c <= '~' ? juce::String::charToString (c) : juce::String ("?"));
    }
    return "'" + name + "'";
}

bool isWholeRate (double rate) noexcept
{
    // A WAV header stores the rate as an integer, so 44100.5 could not be kept. NaN fails the
    // comparisons and is refused.
    return rate >= (double) minSampleRate && rate <= (double) maxSampleRate && rate == std::floor (rate);
}

juce::String rateRange()
{
    return "a whole number of Hz from " + juce::String (minSampleRate) + " to " + juce::String (maxSampleRate);
}
} // namespace

juce::String checkWavChunks (juce::InputStream& stream)
{
    // The same walk over the chunks as the framework's reader makes, with
    // every size held against what the file has.
    const auto fileSize = (std::uint64_t) std::max ((juce::int64) 0, stream.getTotalLength());
    // The 12 bytes are the RIFF ID, the size and the WAVE ID that are read next.
    if (fileSize < 12 || ! stream.setPosition (0))
        return "it is too short to be a WAV file (" + juce::String ((juce::int64) fileSize) + " bytes)";

    const auto riff = stream.readInt();
    // The cast to 32 unsigned bits comes first: a size of 2 GiB or more reads as a negative int
    // and would otherwise widen to a huge 64-bit value.
    std::uint64_t riffSize = (std::uint32_t) stream.readInt();
    const auto wave = stream.readInt();
    const bool rf64 = riff == fourCC ("RF64");

    if ((riff != fourCC ("RIFF") && ! rf64) || wave != fourCC ("WAVE"))
        return "it is not a WAV file (it does not start with a RIFF WAVE header)";

    std::uint64_t rf64DataSize = 0;
    if (rf64)
    {
        // 12 bytes of header, 8 of chunk header and 28 of the smallest size chunk. The two reads
        // in this condition also move the stream on to the 64-bit sizes, so their order matters.
        if (fileSize < 12 + 8 + 28 || stream.readInt() != fourCC ("ds64") || (std::uint32_t) stream.readInt() < 28)
            return "it is not a WAV file (its RF64 header has no size chunk)";
        riffSize = (std::uint64_t) stream.readInt64();
        rf64DataSize = (std::uint64_t) stream.readInt64();
    }

    // One byte short is a final pad byte left off, which the reader survives.
    if (riffSize > fileSize + 1 - 8)
        return "it is cut short: its header gives " + juce::String ((juce::int64) (riffSize + 8))
             + " bytes, the file has " + juce::String ((juce::int64) fileSize);

    // riffSize leaves out the first 8 bytes of the file. The check above has bounded it, so adding
    // them cannot wrap. Anything after the declared end is not looked at.
    const auto end = std::min (riffSize + 8, fileSize);
    bool hasFormat = false, hasData = false;

    // Starts after the 12-byte header and needs room for a full 8-byte chunk header, so a few
    // stray bytes at the end are ignored.
    for (std::uint64_t position = 12; position + 8 <= end;)
    {
        if (! stream.setPosition ((juce::int64) position))
            return "it cannot be read";

        const auto id = stream.readInt();
        std::uint64_t size = (std::uint32_t) stream.readInt();
        // In an RF64 file the 32-bit size of the data chunk is only a placeholder; the real one
        // came from the ds64 chunk.
        if (rf64 && id == fourCC ("data"))
            size = rf64DataSize;

        // Cannot go below zero, because the loop condition keeps position + 8 within the file.
        const auto available = fileSize - position - 8;
        if (size > available)
        {
            if (id == fourCC ("data"))
                return "it is cut short: its audio data gives " + juce::String ((juce::int64) size)
                     + " bytes, the file holds " + juce::String ((juce::int64) available) + " after its header";
            return "its " + chunkName (id) + " chunk gives " + juce::String ((juce::int64) size)
                 + " bytes, more than the file holds";
        }

        if (id == fourCC ("fmt "))
        {
            if (size < 16)
                return "its format chunk is too short (" + juce::String ((juce::int64) size) + " bytes)";
            hasFormat = true;
        }
        hasData = hasData || id == fourCC ("data");

        // Chunks start at even offsets: one of 5 bytes at position 12 is followed by the next at
        // 12 + 8 + 5 + 1 = 26. Each turn moves on by at least 8, so the walk ends even on empty
        // chunks.
        position += 8 + size + (size & 1);
    }

    if (! hasFormat)
        return "it has no format chunk";
    if (! hasData)
        return "it has no audio data chunk";
    return {};
}

//==============================================================================
WavReader::WavReader (const juce::File& file)
{
    error = checkInputFile (file);
    if (error.isNotEmpty())
        return;

    std::unique_ptr<juce::InputStream> stream (file.createInputStream());
    if (stream == nullptr)
    {
        error = "it cannot be opened for reading";
        return;
    }

    error = checkWavChunks (*stream);
    if (error.isNotEmpty())
        return;

    // The chunk walk left the stream somewhere inside the file, and the framework's reader parses
    // from the header on.
    stream->setPosition (0);
    juce::WavAudioFormat wav;
    // The reader takes over the stream; the true makes the call delete it if no reader can be
    // made.
    reader.reset (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
    {
        error = "it holds no samples the reader knows (PCM of 8 to 32 bits, or 32-bit floating point), "
                "or its sample rate is not positive";
        return;
    }

    sampleRate = reader->sampleRate;
    numChannels = (int) reader->numChannels;
    numSamples = reader->lengthInSamples;

    if (! isWholeRate (sampleRate))
        error = "its sample rate (" + juce::String ((juce::int64) sampleRate) + " Hz) is not " + rateRange();
    else if (numSamples <= 0)
        error = "it holds no samples";
}

bool WavReader::read (juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // start counts in the file, while the samples land at the beginning of the block, which must
    // have room for count of them.
    return isOk() && reader->read (&block, 0, count, start, true, true);
}

//==============================================================================
WavWriter::WavWriter (const juce::File& target, double sampleRate, int numChannels)
    : output (target)
{
    if (! output.isOk())
        return;

    if (! isWholeRate (sampleRate))
    {
        error = "the sample rate must be " + rateRange() + " for a WAV file";
        return;
    }
    if (numChannels < 1 || numChannels > 64)
    {
        error = "a WAV file here has 1 to 64 channels, not " + juce::String (numChannels);
        return;
    }

    auto created = output.createStream();
    // The reason is already in output's own error, set by createStream().
    if (created == nullptr)
        return;

    juce::WavAudioFormat wav;
    // The stream stays with created until a writer exists. If the format is refused, created still
    // frees it; releasing it earlier would leak it.
    writer.reset (wav.createWriterFor (created.get(), sampleRate, (unsigned) numChannels, 32, {}, 0));
    if (writer == nullptr)
    {
        error = "the WAV writer refused the format";
        return;
    }
    stream = created.release(); // the writer owns it now
}

bool WavWriter::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (! isOk())
        return false;

    // The stream's status is asked as well, so a failure it has recorded stops the writing even
    // when the writer reports success.
    if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples) || stream->getStatus().failed())
    {
        error = cannotWrite (stream->getStatus().getErrorMessage());
        return false;
    }
    return true;
}

bool WavWriter::finish()
{
    if (! isOk())
        return false;

    // The header goes in now, and the stream position is then the file's
    // whole length.
    writer->flush();
    stream->flush();
    const auto length = stream->getPosition();
    const auto failed = stream->getStatus().failed();
    const auto message = stream->getStatus().getErrorMessage();
    // Deletes the stream along with the writer and so closes the file, as commit() requires. The
    // length, status and message had to be copied out before this.
    writer.reset();
    stream = nullptr;

    if (failed)
    {
        error = cannotWrite (message);
        return false;
    }
    if (! output.commit (length))
    {
        error = output.getError();
        return false;
    }
    return true;
}

//==============================================================================
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String* error)
{
    WavWriter writer (file, sampleRate, audio.getNumChannels());
    // If the writer could not be set up, write() returns false, finish() is skipped and the target
    // stays as it was.
    const bool ok = writer.write (audio, audio.getNumSamples()) && writer.finish();
    if (! ok && error != nullptr)
        *error = writer.getError();
    return ok;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String* error)
{
    WavReader reader (file);
    auto fail = [error] (const juce::String& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };

    if (! reader.isOk())
        return fail (reader.getError());
    // Checked before the casts to int below, which would cut a larger count short.
    if (reader.getNumSamples() > std::numeric_limits<int>::max())
        return fail ("it is too long to be held whole (" + juce::String (reader.getNumSamples()) + " samples)");

    // The caller's buffer and rate are touched only now, so a file refused above leaves both
    // unchanged.
    audio.setSize (reader.getNumChannels(), (int) reader.getNumSamples());
    sampleRate = reader.getSampleRate();
    if (! reader.read (audio, 0, (int) reader.getNumSamples()))
        return fail ("it cannot be read");
    return true;
}

} // namespace TKA::host
