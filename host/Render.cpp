#include "host/Render.h"

#include "host/WavFiles.h"

#include <algorithm>
#include <cmath>

namespace TKA::host
{

MeterSummary summarise (const std::vector<float>& trace)
{
    MeterSummary s;
    s.count = (int) trace.size();
    if (trace.empty())
        return s;

    s.first = trace.front();
    s.last = trace.back();
    s.minimum = s.maximum = trace.front();
    s.maximumBlock = 0;
    double sum = 0.0;

    for (size_t i = 0; i < trace.size(); ++i)
    {
        const auto v = trace[i];
        sum += v;
        s.minimum = std::min (s.minimum, v);
        if (v > s.maximum)
        {
            s.maximum = v;
            s.maximumBlock = (int) i;
        }
    }

    s.mean = sum / (double) trace.size();
    return s;
}

namespace
{
float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return peak;
}

bool writeTrace (const juce::File& file, const RenderResult& r, const std::vector<bool>& bypassed)
{
    juce::String csv ("block,time_s,bypassed,gain_reduction\n");
    for (size_t i = 0; i < r.meterTrace.size(); ++i)
    {
        const double endTime = (double) std::min ((juce::int64) (i + 1) * r.blockSize, r.numSamples) / r.sampleRate;
        csv << (int) i << "," << juce::String (endTime, 6) << "," << (bypassed[i] ? 1 : 0) << ","
            << juce::String (r.meterTrace[i], 7) << "\n";
    }
    return file.replaceWithText (csv);
}
} // namespace

RenderResult renderBuffer (juce::AudioBuffer<float>& audio, double sampleRate, const RenderOptions& options)
{
    RenderResult r;
    r.sampleRate = options.sampleRate > 0.0 ? options.sampleRate : sampleRate;
    r.numChannels = audio.getNumChannels();
    r.blockSize = options.blockSize;
    r.numSamples = audio.getNumSamples();

    if (! (r.sampleRate > 0.0) || ! std::isfinite (r.sampleRate))
        return r.error = "the sample rate must be positive", r;
    if (r.blockSize <= 0)
        return r.error = "the block size must be positive", r;

    Instance instance;
    if (! instance.setChannels (r.numChannels))
        return r.error = "the plug-in accepts mono or stereo, not " + juce::String (r.numChannels) + " channels", r;

    if (options.stateIn != juce::File() && ! instance.restoreState (options.stateIn))
        return r.error = "cannot read the state file " + options.stateIn.getFullPathName(), r;

    for (const auto& id : options.parameters.getAllKeys())
        if (! instance.setParameter (id, options.parameters[id]))
            return r.error = "no parameter " + id + " taking the value " + options.parameters[id], r;

    // The host prepares with its default block size; a longer block gets a
    // re-preparation when it arrives.
    instance.prepare (r.sampleRate, defaultBlockSize);

    r.inputPeak = peakOf (audio);

    const auto numBlocks = (int) ((r.numSamples + r.blockSize - 1) / r.blockSize);
    r.meterTrace.reserve ((size_t) numBlocks);
    std::vector<bool> bypassed ((size_t) numBlocks);

    // Sections of whole blocks, about a quarter second long.
    const int blocksPerSection = std::max (1, (int) std::lround (0.25 * r.sampleRate / r.blockSize));
    double inSquares = 0.0, outSquares = 0.0, meterSum = 0.0;
    juce::int64 sectionSamples = 0;
    int sectionBlocks = 0, sectionStart = 0;

    auto sumOfSquares = [] (const juce::AudioBuffer<float>& b) {
        double sum = 0.0;
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (c, i) * b.getSample (c, i);
        return sum;
    };

    for (int b = 0; b < numBlocks; ++b)
    {
        const int start = b * r.blockSize;
        const int length = (int) std::min ((juce::int64) r.blockSize, r.numSamples - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), r.numChannels, start, length);

        inSquares += sumOfSquares (block);

        const bool bypass = options.bypass || (b >= options.bypassFromBlock && b < options.bypassToBlock);
        instance.process (block, bypass);

        outSquares += sumOfSquares (block);
        bypassed[(size_t) b] = bypass;
        r.numBypassedBlocks += bypass ? 1 : 0;
        r.meterTrace.push_back (instance.getMeterValue (0));

        meterSum += r.meterTrace.back();
        sectionSamples += length;
        ++sectionBlocks;

        if (sectionBlocks == blocksPerSection || b == numBlocks - 1)
        {
            const auto values = (double) sectionSamples * r.numChannels;
            r.sections.push_back ({ sectionStart / r.sampleRate, (start + length) / r.sampleRate,
                                    (float) std::sqrt (inSquares / values), (float) std::sqrt (outSquares / values),
                                    (float) (meterSum / sectionBlocks) });
            inSquares = outSquares = meterSum = 0.0;
            sectionSamples = 0;
            sectionBlocks = 0;
            sectionStart = start + length;
        }
    }

    r.numBlocks = numBlocks;
    r.latency = instance.getProcessor().getLatencySamples();
    r.outputPeak = peakOf (audio);
    r.meter = summarise (r.meterTrace);

    if (options.stateOut != juce::File() && ! instance.saveState (options.stateOut))
        return r.error = "cannot write the state file " + options.stateOut.getFullPathName(), r;

    if (options.meterTrace != juce::File() && ! writeTrace (options.meterTrace, r, bypassed))
        return r.error = "cannot write the meter trace " + options.meterTrace.getFullPathName(), r;

    r.ok = true;
    return r;
}

RenderResult renderFile (const juce::File& input, const juce::File& output, const RenderOptions& options)
{
    juce::AudioBuffer<float> audio;
    double fileRate = 0.0;

    if (! readWav (input, audio, fileRate))
    {
        RenderResult r;
        r.error = "cannot read the WAV file " + input.getFullPathName();
        return r;
    }

    auto r = renderBuffer (audio, fileRate, options);
    if (r.ok && ! writeWav (output, audio, r.sampleRate))
    {
        r.ok = false;
        r.error = "cannot write the WAV file " + output.getFullPathName();
    }
    return r;
}

juce::String formatSummary (const RenderResult& r)
{
    if (! r.ok)
        return "Render failed: " + r.error + "\n";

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
    for (const auto& s : r.sections)
        text << "  " << juce::String (s.startSeconds, 2).paddedLeft (' ', 6) << " - "
             << juce::String (s.endSeconds, 2).paddedLeft (' ', 6) << " s  in "
             << dB (s.inputRms).paddedLeft (' ', 12) << "  out " << dB (s.outputRms).paddedLeft (' ', 12)
             << "  gain reduction " << juce::String (s.meanGainReduction, 3) << "\n";
    return text;
}

} // namespace TKA::host
