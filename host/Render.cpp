/*
 * Feeds audio through one plug-in instance a block at a time and gathers peaks, section levels and
 * meter readings on the way. The loop is in render(); renderBuffer(), renderFile() and
 * renderToneBurst() differ in the source that fills a block and the sink that takes it. Settings
 * go in first, then the outputs are checked, the instance is prepared and the blocks run; finished
 * files are moved into place after the last block. A failure returns a result with ok false and
 * the reason in error.
 */
#include "host/Render.h"

#include "host/SafeFiles.h"
#include "host/ToneBurst.h"
#include "host/WavFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace TKA::host
{

namespace
{
// "cannot write the state file PATH: why"
juce::String cannot (const char* what, const juce::File& file, const juce::String& why)
{
    return juce::String ("cannot ") + what + " " + file.getFullPathName() + ": " + why;
}

// The meter summary, one reading at a time.
void addReading (MeterSummary& s, double& sum, float v)
{
    // The first reading seeds minimum and maximum. Starting from the default 0 instead would
    // report a minimum of 0 for readings of 0.5 and 0.7.
    if (s.count == 0)
    {
        s.first = s.minimum = s.maximum = v;
        s.maximumBlock = 0;
    }
    else
    {
        s.minimum = std::min (s.minimum, v);
        // The comparison is strict, so a tie keeps the earliest block: 0.2, 0.5, 0.5 gives
        // maximumBlock 1. count is raised only at the end, so here it is still the index of this
        // reading.
        if (v > s.maximum)
        {
            s.maximum = v;
            s.maximumBlock = s.count;
        }
    }
    s.last = v;
    sum += v;
    ++s.count;
    // The running sum lives with the caller, in double, and must start at 0 along with a fresh
    // summary. The mean is renewed at each reading, so no closing step is needed.
    s.mean = sum / (double) s.count;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return peak;
}

double sumOfSquares (const juce::AudioBuffer<float>& b)
{
    // Not yet a mean: the caller adds up several blocks and divides by samples times channels when
    // a section closes.
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (c, i) * b.getSample (c, i);
    return sum;
}

// The meter trace as CSV, a line per block (CR LF line ends, as it always
// had), under a temporary name until the render is complete.
class TraceFile
{
public:
    explicit TraceFile (const juce::File& target)
        : output (target), stream (output.createStream())
    {
        // A constructor cannot return a failure, so a null stream is skipped here and the reason
        // stays in output; render() asks getError() before the first add().
        if (stream != nullptr)
            *stream << "block,time_s,bypassed,gain_reduction\r\n";
    }

    const juce::String& getError() const { return output.getError(); }

    void add (juce::int64 block, double endTime, bool bypassed, float reading)
    {
        if (stream != nullptr)
            *stream << juce::String (block) << "," << juce::String (endTime, 6) << "," << (bypassed ? 1 : 0) << ","
                    << juce::String (reading, 7) << "\r\n";
    }

    // Flushes, checks and moves the file into place.
    juce::String commit()
    {
        if (stream == nullptr)
            return output.getError();
        stream->flush();
        // Read after the flush and before the stream goes, this is the byte count that
        // OutputFile::commit() compares with the size on disk.
        const auto length = stream->getPosition();
        const auto failed = stream->getStatus().failed();
        // Closes the temporary file, which has to happen before it is measured and renamed.
        stream.reset();
        if (failed)
            return cannotWrite ({});
        return output.commit (length) ? juce::String() : output.getError();
    }

private:
    // The order of these two members matters: the stream is made from output, and being declared
    // second it is destroyed first, so the file is closed before output removes it.
    OutputFile output;
    std::unique_ptr<juce::FileOutputStream> stream;
};

// Sets block to the samples [start, start + length) to process, in place;
// false, with the error set, when they cannot be had.
using Source = std::function<bool (juce::AudioBuffer<float>& block, juce::int64 start, int length, juce::String& error)>;
// Takes the processed block; false, with the error set, when it cannot.
using Sink = std::function<bool (const juce::AudioBuffer<float>& block, juce::String& error)>;

// The early returns use the comma operator to set the error and then hand back r, whose ok is
// still false. Output objects not yet committed go out of scope there and take their temporary
// files with them.
RenderResult render (double sampleRate, int numChannels, juce::int64 numSamples, const RenderOptions& options,
                     const Source& source, const Sink& sink, bool keepTrace)
{
    RenderResult r;
    // An override does not resample. The same samples are only taken to run at another rate: 48000
    // samples with an override of 96000 count as half a second.
    r.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : sampleRate;
    r.numChannels = numChannels;
    r.blockSize = options.blockSize;
    r.numSamples = numSamples;

    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (! (r.sampleRate >= (double) minSampleRate && r.sampleRate <= (double) maxSampleRate))
        return r.error = "the sample rate must be from " + juce::String (minSampleRate) + " to "
                       + juce::String (maxSampleRate) + " Hz",
               r;
    // Must come before the block count and section length below, which divide by blockSize.
    if (r.blockSize <= 0 || r.blockSize > maxBlockSize)
        return r.error = "the block size must be from 1 to " + juce::String (maxBlockSize), r;

    Instance instance;
    if (! instance.setChannels (r.numChannels))
        return r.error = "the plug-in accepts mono or stereo, not " + juce::String (r.numChannels) + " channels", r;

    juce::String why;
    if (options.stateIn != juce::File() && ! instance.restoreState (options.stateIn, &why))
        return r.error = cannot ("use the state file", options.stateIn, why), r;

    // An empty string from the setter means success, so why serves as both the test and the
    // message. A parameter named in both arrays ends with its value text, since those are applied
    // second.
    for (const auto& id : options.parameters.getAllKeys())
        if ((why = instance.setRawValue (id, options.parameters[id])).isNotEmpty())
            return r.error = why, r;

    for (const auto& id : options.valueTexts.getAllKeys())
        if ((why = instance.setValueText (id, options.valueTexts[id])).isNotEmpty())
            return r.error = why, r;

    // Every output is checked before the work starts.
    std::unique_ptr<TraceFile> trace;
    // The trace opens its temporary file at once because lines are added during the loop. The
    // state output only has its target checked here and creates its file when the state is written
    // at the end.
    if (options.meterTrace != juce::File())
    {
        trace = std::make_unique<TraceFile> (options.meterTrace);
        if (trace->getError().isNotEmpty())
            return r.error = cannot ("write the meter trace", options.meterTrace, trace->getError()), r;
    }

    std::unique_ptr<OutputFile> stateOut;
    if (options.stateOut != juce::File())
    {
        stateOut = std::make_unique<OutputFile> (options.stateOut);
        if (! stateOut->isOk())
            return r.error = cannot ("write the state file", options.stateOut, stateOut->getError()), r;
    }

    // The host prepares with its default block size; a longer block gets a
    // re-preparation when it arrives.
    instance.prepare (r.sampleRate, defaultBlockSize);

    // Rounds up so that a short last block counts: 1000 samples in blocks of 512 give 1511 / 512 =
    // 2. With no samples the loop does not run and the meter summary stays at its defaults.
    r.numBlocks = (r.numSamples + r.blockSize - 1) / r.blockSize;
    if (keepTrace)
        r.meterTrace.reserve ((size_t) r.numBlocks);

    // Sections of whole blocks, about a quarter second long; longer when
    // there would be more than a day's worth of them.
    constexpr juce::int64 maxSections = 4 * 60 * 60 * 24;
    // At 48000 Hz and 512 samples, 0.25 * 48000 / 512 = 23.4 rounds to 23 blocks a section. Blocks
    // of 65536 would round to 0, hence the floor of 1. The last term rounds up, which keeps the
    // number of sections within maxSections.
    const auto blocksPerSection = std::max ({ (juce::int64) 1, (juce::int64) std::llround (0.25 * r.sampleRate / r.blockSize),
                                              (r.numBlocks + maxSections - 1) / maxSections });
    // traceSum runs over the whole render for the overall mean; the other three start again with
    // each section.
    double inSquares = 0.0, outSquares = 0.0, meterSum = 0.0, traceSum = 0.0;
    juce::int64 sectionSamples = 0, sectionBlocks = 0, sectionStart = 0;

    juce::AudioBuffer<float> block;

    for (juce::int64 b = 0; b < r.numBlocks; ++b)
    {
        // b is 64 bits wide, so the product is as well. With 1000 samples in blocks of 512, the
        // second block starts at 512 and has 488 samples.
        const auto start = b * r.blockSize;
        const auto length = (int) std::min ((juce::int64) r.blockSize, r.numSamples - start);

        if (! source (block, start, length, why))
            return r.error = why, r;

        // The input has to be measured before process(), which overwrites the same buffer with the
        // output.
        r.inputPeak = std::max (r.inputPeak, peakOf (block));
        inSquares += sumOfSquares (block);

        // Decided afresh for each block, so a bypass held in the plug-in's own state counts as
        // well. The range defaults of -1 and -1 match nothing, because no block index is below -1.
        const bool bypass = options.bypass || instance.isMasterBypassed()
                         || (b >= options.bypassFromBlock && b < options.bypassToBlock);
        instance.process (block, bypass);

        r.outputPeak = std::max (r.outputPeak, peakOf (block));
        outSquares += sumOfSquares (block);
        r.numBypassedBlocks += bypass ? 1 : 0;

        if (! sink (block, why))
            return r.error = why, r;

        const auto reading = instance.getMeterValue (0);
        if (keepTrace)
            r.meterTrace.push_back (reading);
        addReading (r.meter, traceSum, reading);
        // The time is that of the block's end, when the reading is taken: block 0 of 512 samples
        // at 48000 Hz is listed at 0.010667.
        if (trace != nullptr)
            trace->add (b, (double) (start + length) / r.sampleRate, bypass, reading);

        meterSum += reading;
        sectionSamples += length;
        ++sectionBlocks;

        // The last block closes its section even if that is short, so the tail of the render is
        // not dropped from the levels.
        if (sectionBlocks == blocksPerSection || b == r.numBlocks - 1)
        {
            // The squares were summed over every channel, so the divisor counts every channel too:
            // 11776 stereo samples make 23552 values.
            const auto values = (double) sectionSamples * r.numChannels;
            r.sections.push_back ({ (double) sectionStart / r.sampleRate, (double) (start + length) / r.sampleRate,
                                    (float) std::sqrt (inSquares / values), (float) std::sqrt (outSquares / values),
                                    (float) (meterSum / (double) sectionBlocks) });
            inSquares = outSquares = meterSum = 0.0;
            sectionSamples = 0;
            sectionBlocks = 0;
            sectionStart = start + length;
        }
    }

    // Reported only; the samples handed to the sink are not shifted by it.
    r.latency = instance.getProcessor().getLatencySamples();

    // The state is taken after the last block, so it holds whatever the processing left in the
    // plug-in, not just the settings applied at the start.
    if (stateOut != nullptr)
    {
        juce::MemoryBlock chunk;
        instance.getProcessor().getStateInformation (chunk);
        if (! stateOut->replaceWith (chunk.getData(), chunk.getSize()))
            return r.error = cannot ("write the state file", options.stateOut, stateOut->getError()), r;
    }

    // ok is set only after this commit, so a trace that cannot be moved into place makes the whole
    // render a failure.
    if (trace != nullptr && (why = trace->commit()).isNotEmpty())
        return r.error = cannot ("write the meter trace", options.meterTrace, why), r;

    r.ok = true;
    return r;
}

// For renders whose output needs no storing: either it already lies in the caller's buffer or only
// the figures are wanted.
bool noSink (const juce::AudioBuffer<float>&, juce::String&) { return true; }
} // namespace

// Goes through the same addReading() as the live loop, so a kept trace gives the same summary as
// the render did. An empty trace leaves count at 0 and maximumBlock at -1.
MeterSummary summarise (const std::vector<float>& trace)
{
    MeterSummary s;
    double sum = 0.0;
    for (const auto v : trace)
        addReading (s, sum, v);
    return s;
}

RenderResult renderBuffer (juce::AudioBuffer<float>& audio, double sampleRate, const RenderOptions& options)
{
    // The block points straight into the caller's audio, so processing it changes that audio and
    // no sink has to copy anything back. start fits an int because the buffer's own length is one.
    auto inPlace = [&audio] (juce::AudioBuffer<float>& block, juce::int64 start, int length, juce::String&) {
        block.setDataToReferTo (audio.getArrayOfWritePointers(), audio.getNumChannels(), (int) start, length);
        return true;
    };
    return render (sampleRate, audio.getNumChannels(), audio.getNumSamples(), options, inPlace, noSink, true);
}

RenderResult renderFile (const juce::File& input, const juce::File& output, const RenderOptions& options)
{
    RenderResult failed;

    WavReader reader (input);
    if (! reader.isOk())
        return failed.error = cannot ("read the WAV file", input, reader.getError()), failed;

    // Refused before any audio is read or any file is written.
    const auto numChannels = reader.getNumChannels();
    if (numChannels != 1 && numChannels != 2)
        return failed.error = "the plug-in accepts mono or stereo, not " + juce::String (numChannels) + " channels", failed;

    // The same choice that render() makes, needed earlier here because the writer puts the rate in
    // its header.
    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : reader.getSampleRate();
    WavWriter writer (output, rate, numChannels);
    if (! writer.isOk())
        return failed.error = cannot ("write the WAV file", output, writer.getError()), failed;

    // The block size has not been checked yet. The clamp only keeps this allocation within bounds;
    // render() still refuses the bad value before it asks for a block.
    juce::AudioBuffer<float> scratch (numChannels, std::clamp (options.blockSize, 1, maxBlockSize));

    // Each block is a view of the same scratch memory, cut to length so that the short last block
    // does not carry old samples along.
    auto fromFile = [&] (juce::AudioBuffer<float>& block, juce::int64 start, int length, juce::String& error) {
        block.setDataToReferTo (scratch.getArrayOfWritePointers(), numChannels, 0, length);
        if (reader.read (block, start, length))
            return true;
        error = "cannot read the WAV file " + input.getFullPathName();
        return false;
    };
    auto toFile = [&] (const juce::AudioBuffer<float>& block, juce::String& error) {
        if (writer.write (block, block.getNumSamples()))
            return true;
        error = cannot ("write the WAV file", output, writer.getError());
        return false;
    };

    auto r = render (reader.getSampleRate(), numChannels, reader.getNumSamples(), options, fromFile, toFile, false);
    // The WAV is committed only after everything else has succeeded. On a failed render finish()
    // is not called, and the output file is left as it was.
    if (r.ok && ! writer.finish())
    {
        r.ok = false;
        r.error = cannot ("write the WAV file", output, writer.getError());
    }
    return r;
}

RenderResult renderToneBurst (double sampleRate, int numChannels, double seconds, const RenderOptions& options)
{
    const ToneBurst burst (sampleRate, ToneBurst::lengthFor (sampleRate, seconds));
    // The buffer gets at least one channel, but render() below is given numChannels unchanged, so
    // setChannels() still judges the real count.
    juce::AudioBuffer<float> scratch (std::max (1, numChannels), std::clamp (options.blockSize, 1, maxBlockSize));

    auto generated = [&] (juce::AudioBuffer<float>& block, juce::int64 start, int length, juce::String&) {
        block.setDataToReferTo (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), 0, length);
        burst.fill (block, start, length);
        return true;
    };
    return render (sampleRate, numChannels, burst.getNumSamples(), options, generated, noSink, false);
}

juce::String formatSummary (const RenderResult& r)
{
    if (! r.ok)
        return "Render failed: " + r.error + "\n";

    // The floor turns silence into -150.0 dBFS instead of minus infinity; a level of 0.5 prints as
    // -6.0 dBFS.
    auto dB = [] (float v) { return juce::String (juce::Decibels::gainToDecibels (v, -150.0f), 1) + " dBFS"; };

    juce::String text;
    text << "Rendered " << r.numSamples << " samples, " << r.numChannels << " channel(s) at "
         << juce::String (r.sampleRate, 0) << " Hz in " << r.numBlocks << " blocks of " << r.blockSize
         << " (" << r.numBypassedBlocks << " bypassed)\n";
    text << "Latency: " << r.latency << " samples\n";
    text << "Peak: input " << dB (r.inputPeak) << ", output " << dB (r.outputPeak) << "\n";
    text << "Gain reduction meter (read after each block): " << r.meter.count << " readings, first "
         << juce::String (r.meter.first, 4) << ", min " << juce::String (r.meter.minimum, 4) << ", max "
         << juce::String (r.meter.maximum, 4) << " at block " << r.meter.maximumBlock << ", mean "
         << juce::String (r.meter.mean, 4) << ", last " << juce::String (r.meter.last, 4) << "\n";

    text << "Levels (RMS over all channels; gain reduction: mean meter reading):\n";
    // The padding lines up the columns: "-6.0 dBFS" has nine characters and gets three spaces in
    // front.
    for (const auto& s : r.sections)
        text << "  " << juce::String (s.startSeconds, 2).paddedLeft (' ', 6) << " - "
             << juce::String (s.endSeconds, 2).paddedLeft (' ', 6) << " s  in "
             << dB (s.inputRms).paddedLeft (' ', 12) << "  out " << dB (s.outputRms).paddedLeft (' ', 12)
             << "  gain reduction " << juce::String (s.meanGainReduction, 3) << "\n";
    return text;
}

} // namespace TKA::host
