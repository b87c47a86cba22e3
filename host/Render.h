#pragma once

#include "host/Instance.h"

#include <vector>

namespace TKA::host
{

// The longest block the host program sends.
constexpr int maxBlockSize = 1 << 20;

struct RenderOptions
{
    double sampleRate = 0.0; // 0: the input's own rate
    int blockSize = defaultBlockSize;
    bool bypass = false;
    juce::int64 bypassFromBlock = -1, bypassToBlock = -1; // bypass blocks in [from, to)
    juce::StringPairArray parameters;                     // ID -> raw value, applied after the state
    juce::StringPairArray valueTexts;                     // ID -> value text, applied after those
    juce::File stateIn, stateOut, meterTrace;
};

struct MeterSummary
{
    juce::int64 count = 0;
    float first = 0.0f, last = 0.0f, minimum = 0.0f, maximum = 0.0f;
    double mean = 0.0;
    juce::int64 maximumBlock = -1;
};

// Levels over one stretch of the render, for the printed summary.
struct LevelSection
{
    double startSeconds = 0.0, endSeconds = 0.0;
    float inputRms = 0.0f, outputRms = 0.0f; // over all channels
    float meanGainReduction = 0.0f;          // of the meter readings after the stretch's blocks
};

struct RenderResult
{
    bool ok = false;
    juce::String error;
    double sampleRate = 0.0;
    int numChannels = 0, blockSize = 0, latency = 0;
    juce::int64 numSamples = 0, numBlocks = 0, numBypassedBlocks = 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;
    std::vector<float> meterTrace; // one value per block, read after it (in-memory renders only)
    MeterSummary meter;
    std::vector<LevelSection> sections; // whole blocks, about a quarter second each (longer past a day)
};

MeterSummary summarise (const std::vector<float>& trace);

// Runs audio through one instance, in place, keeping the meter trace.
RenderResult renderBuffer (juce::AudioBuffer<float>& audio, double sampleRate, const RenderOptions& options);

// Reads a WAV file, runs it through one instance and writes a 32-bit float
// WAV, a block at a time. The output may be the input: it is replaced only
// once the render is complete.
RenderResult renderFile (const juce::File& input, const juce::File& output, const RenderOptions& options);

// Runs a generated tone burst through one instance, a block at a time.
RenderResult renderToneBurst (double sampleRate, int numChannels, double seconds, const RenderOptions& options);

juce::String formatSummary (const RenderResult& result);

} // namespace TKA::host
