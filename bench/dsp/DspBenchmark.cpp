// Cost of the leveling amplifier per block, next to a generic peer chain
// (4x oversampling, tanh saturation and a compressor from the framework)
// measured in the same run.

#include "dsp/QuorvelDsp.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

constexpr int blockSize = 512;
constexpr double pi = 3.141592653589793;

enum Signal
{
    noise,
    music,
    silenceAfterLoud
};

const char* signalName (int s)
{
    return s == noise ? "noise" : s == music ? "music"
                                             : "silence-after-loud";
}

// One second of the signal per channel.
std::vector<std::vector<float>> makeSignal (int signal, double rate, int channels)
{
    const int length = static_cast<int> (rate);
    std::vector<std::vector<float>> x (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (length)));
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    for (int c = 0; c < channels; ++c)
    {
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            double v = 0.0;
            if (signal == noise)
                v = 0.5 * uniform (random);
            else if (signal == music)
            {
                // A bass line, two partials and a little noise under a beat-like envelope.
                const double beat = std::exp (-8.0 * std::fmod (t, 0.5));
                v = beat * (0.5 * std::sin (2.0 * pi * 55.0 * t) + 0.2 * std::sin (2.0 * pi * 440.0 * t + c) + 0.1 * std::sin (2.0 * pi * 3520.0 * t))
                  + 0.02 * uniform (random);
            }
            x[static_cast<size_t> (c)][static_cast<size_t> (i)] = static_cast<float> (v);
        }
    }
    return x;
}

// Copies the next block of the looped signal into the work buffers.
struct BlockSource
{
    BlockSource (int signal, double rate, int channels)
        : source (makeSignal (signal, rate, channels)),
          work (static_cast<size_t> (channels), std::vector<float> (blockSize))
    {
        for (auto& w : work)
            pointers.push_back (w.data());
    }

    float* const* next() noexcept
    {
        const size_t length = source[0].size();
        if (position + blockSize > length)
            position = 0;
        for (size_t c = 0; c < work.size(); ++c)
            std::copy_n (source[c].data() + position, blockSize, work[c].data());
        position += blockSize;
        return pointers.data();
    }

    std::vector<std::vector<float>> source;
    std::vector<std::vector<float>> work;
    std::vector<float*> pointers;
    size_t position = 0;
};

void setCounters (benchmark::State& state, double rate)
{
    const double samples = static_cast<double> (state.iterations()) * blockSize;
    // CPU seconds per sample frame (all channels), printed with an SI prefix ("n" for ns).
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio processed per second of CPU time.
    state.counters["realtime_factor"] = benchmark::Counter (samples / rate, benchmark::Counter::kIsRate);
}

void BM_QuorvelProcess (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const int channels = static_cast<int> (state.range (1));
    const int signal = static_cast<int> (state.range (2));
    state.SetLabel (signalName (signal));

    TKA::QuorvelDsp dsp;
    dsp.prepare (rate, blockSize, channels, channels);
    dsp.setParameter (TKA::Param::PeakRedc, 0.6f);

    BlockSource source (signal == silenceAfterLoud ? noise : signal, rate, channels);
    if (signal == silenceAfterLoud)
    {
        // Two seconds of loud noise, then silence from here on: the states
        // decay through the denormal range while the benchmark runs.
        for (int i = 0; i < static_cast<int> (2.0 * rate) / blockSize; ++i)
        {
            auto* p = source.next();
            dsp.process (blockSize, p, p);
        }
        for (auto& s : source.source)
            std::fill (s.begin(), s.end(), 0.0f);
    }

    for (auto _ : state)
    {
        auto* p = source.next();
        dsp.process (blockSize, p, p);
        benchmark::DoNotOptimize (p[0][0]);
    }
    setCounters (state, rate);
}

// A generic chain of the framework: 4x oversampling (FIR equiripple, maximum
// quality), tanh saturation and a compressor at the oversampled rate.
void BM_PeerChain (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    const int channels = static_cast<int> (state.range (1));
    const int signal = static_cast<int> (state.range (2));
    state.SetLabel (signalName (signal));

    juce::dsp::Oversampling<float> oversampling (static_cast<size_t> (channels), 2,
                                                 juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true);
    oversampling.initProcessing (blockSize);

    juce::dsp::Compressor<float> compressor;
    compressor.setThreshold (-20.0f);
    compressor.setRatio (4.0f);
    compressor.setAttack (1.0f);
    compressor.setRelease (100.0f);
    compressor.prepare ({ rate * 4.0, static_cast<juce::uint32> (blockSize * 4), static_cast<juce::uint32> (channels) });

    BlockSource source (signal == silenceAfterLoud ? noise : signal, rate, channels);
    auto run = [&] {
        auto* p = source.next();
        juce::dsp::AudioBlock<float> block (p, static_cast<size_t> (channels), blockSize);
        auto up = oversampling.processSamplesUp (block);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
        {
            auto* x = up.getChannelPointer (c);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                x[i] = std::tanh (2.0f * x[i]);
        }
        compressor.process (juce::dsp::ProcessContextReplacing<float> (up));
        oversampling.processSamplesDown (block);
        benchmark::DoNotOptimize (p[0][0]);
    };

    if (signal == silenceAfterLoud)
    {
        for (int i = 0; i < static_cast<int> (2.0 * rate) / blockSize; ++i)
            run();
        for (auto& s : source.source)
            std::fill (s.begin(), s.end(), 0.0f);
    }

    for (auto _ : state)
        run();
    setCounters (state, rate);
}

void processArguments (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "rate", "channels", "signal" });
    for (int rate : { 44100, 48000, 96000, 192000 })
        for (int channels : { 2, 1 })
            for (int signal : { noise, music, silenceAfterLoud })
                b->Args ({ rate, channels, signal });
}

// The side chain alone: one serial chain per sub-sample, fed with a
// programme-like channel mean.
void BM_SideChainStep (benchmark::State& state)
{
    TKA::QuorvelDsp dsp;
    dsp.prepare (44100.0, blockSize, 1, 1);
    dsp.setParameter (TKA::Param::PeakRedc, 0.6f);
    dsp.prepare (44100.0, blockSize, 1, 1);

    const auto signal = makeSignal (music, 176400.0, 1)[0];
    std::vector<double> means (signal.begin(), signal.end());
    for (auto& m : means)
        m *= 8.70142984443495 * 0.6918309709189364;

    size_t i = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < 4 * blockSize; ++k)
        {
            benchmark::DoNotOptimize (dsp.sideChainStep (means[i]));
            if (++i == means.size())
                i = 0;
        }
    }
    const double steps = static_cast<double> (state.iterations()) * 4 * blockSize;
    state.counters["per_step"] = benchmark::Counter (steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A prepare that re-designs (the rate alternates).
void BM_PrepareRedesign (benchmark::State& state)
{
    TKA::QuorvelDsp dsp;
    bool flip = false;
    for (auto _ : state)
    {
        dsp.prepare (flip ? 48000.0 : 44100.0, blockSize, 2, 2);
        flip = ! flip;
    }
}

} // namespace

BENCHMARK (BM_QuorvelProcess)->Apply (processArguments);
// The peer on the same cases, so every model figure has its peer figure from the same run.
BENCHMARK (BM_PeerChain)->Apply (processArguments);
BENCHMARK (BM_SideChainStep);
BENCHMARK (BM_PrepareRedesign)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
