#include "ReferenceModelAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iterator>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace TKA
{

namespace
{
struct ReferenceCase
{
    double sampleRate;
    int channels;
    bool floatBuffers;
};

std::vector<ReferenceCase> referenceCases()
{
    std::vector<ReferenceCase> cases;
    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 49999.0, 50000.0, 88200.0, 96000.0, 99999.0,
                         100000.0, 176400.0, 192000.0, 384000.0 })
        for (int channels : { 1, 2, 3 })
            for (bool floatBuffers : { false, true })
                cases.push_back ({ rate, channels, floatBuffers });
    return cases;
}

std::string caseName (const ::testing::TestParamInfo<ReferenceCase>& info)
{
    return std::to_string (static_cast<int> (info.param.sampleRate)) + "Hz_" + std::to_string (info.param.channels)
         + "ch_" + (info.param.floatBuffers ? "float" : "double");
}

// 64-bit output: against the peak of the reference output over the block
// and the half second before it, since a quiet block still carries the
// stages' and filters' memory of what came before. Cell gain and gain
// reduction: absolute (both lie in 0 .. 1).
constexpr double outputTolerance = 1e-12;
constexpr double peakMemorySeconds = 0.5;
constexpr double stateTolerance = 1e-12;

// The needle: absolute, and looser. Its direct-form filter has poles
// within about (4 pi / rate)^2 of 1, so one rounding that lands the
// other way in either model (inputs that differ in their last bits do
// that now and then) grows by the filter's noise gain, about
// (rate / 4 pi)^2 times sqrt (4 Hz / rate): some 1e-11 at 44.1 kHz and
// 3e-10 at 384 kHz. Anything wrong in the meters moves it by far more.
constexpr double needleTolerance = 1e-8;

constexpr double restGain = 0.4191711483700089;

enum SignalKind
{
    silence,
    sine,
    noise,
    burst,
    clicks
};

// Segments of silence, sines, noise, loud bursts and clicks, different per
// channel but sometimes equal or of opposite sign (the peak meters' tie).
std::vector<std::vector<double>> makeInput (std::mt19937_64& rng, double rate, int channels, int length)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    auto logUniform = [&] (double lo, double hi) { return lo * std::pow (hi / lo, unit (rng)); };

    std::vector<std::vector<double>> x (static_cast<size_t> (channels), std::vector<double> (static_cast<size_t> (length)));
    int start = 0;
    while (start < length)
    {
        const int segment = std::min (length - start, static_cast<int> (rate * logUniform (0.005, 0.08)) + 1);
        // Loud bursts twice as likely as the others.
        constexpr SignalKind kinds[6] { silence, sine, noise, burst, burst, clicks };
        const SignalKind kind = kinds[std::min (static_cast<int> (unit (rng) * 6.0), 5)];
        const int link = static_cast<int> (unit (rng) * 3.0); // 0 independent, 1 equal, 2 opposite
        const double maxFrequency = std::min (18000.0, 0.45 * rate);

        for (int c = 0; c < channels; ++c)
        {
            auto& ch = x[static_cast<size_t> (c)];
            const double amplitude = kind == burst ? 0.7 + 0.3 * unit (rng) : logUniform (0.003, 1.0);
            const double frequency = logUniform (20.0, maxFrequency);
            const double phase = unit (rng) * 6.283185307179586;

            for (int i = start; i < start + segment; ++i)
            {
                const double t = (i - start) / rate;
                double v = 0.0;
                switch (kind)
                {
                    case silence: break;
                    case sine: v = amplitude * std::sin (6.283185307179586 * frequency * t + phase); break;
                    case noise: v = amplitude * (2.0 * unit (rng) - 1.0); break;
                    case burst: v = amplitude * std::sin (6.283185307179586 * frequency * t + phase) + 0.2 * (2.0 * unit (rng) - 1.0); break;
                    case clicks: v = unit (rng) < 0.01 ? amplitude * (unit (rng) < 0.5 ? -1.0 : 1.0) : 0.0; break;
                }
                ch[static_cast<size_t> (i)] = v;
            }

            if (c > 0 && link != 0)
                for (int i = start; i < start + segment; ++i)
                    ch[static_cast<size_t> (i)] = (link == 1 ? 1.0 : -1.0) * x[0][static_cast<size_t> (i)];
        }
        start += segment;
    }
    return x;
}

// A new raw value for one parameter, as the host's automation could send
// it: mostly in range, sometimes on an edge or beyond.
using Parameter = test::ReferenceModel::Parameter;
constexpr int numParameters = 5;

float automationValue (std::mt19937_64& rng, int index)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    auto pick = [&] (std::initializer_list<float> values) {
        return *(values.begin() + static_cast<size_t> (unit (rng) * static_cast<double> (values.size())));
    };
    const double r = unit (rng);
    switch (index)
    {
        case Parameter::power: return pick ({ 1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.51f });
        case Parameter::gain: return r < 0.8 ? static_cast<float> (unit (rng)) : pick ({ 0.0f, 1.0f, 0.235f, -0.2f, 1.5f });
        case Parameter::peakReduction: return r < 0.7 ? static_cast<float> (0.5 + 0.5 * unit (rng))
                                                      : (r < 0.9 ? static_cast<float> (unit (rng)) : pick ({ 0.0f, 1.0f, -0.5f, 1.2f }));
        case Parameter::mode: return pick ({ 0.0f, 1.0f, 0.5f, 0.7f });
        default: return pick ({ 0.0f, 1.0f, 2.0f, 2.7f, -1.0f, 1.5f });
    }
}

int blockLength (std::mt19937_64& rng)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double r = unit (rng);
    if (r < 0.4)
        return 1 + static_cast<int> (unit (rng) * 32.0);
    if (r < 0.7)
        return 33 + static_cast<int> (unit (rng) * 480.0);
    return 513 + static_cast<int> (unit (rng) * 3584.0);
}

struct Worst
{
    double output = 0.0, needle = 0.0, cellGain = 0.0, gainReduction = 0.0;
    long floatSamples = 0, floatNeighbours = 0;

    void include (const Worst& other)
    {
        output = std::max (output, other.output);
        needle = std::max (needle, other.needle);
        cellGain = std::max (cellGain, other.cellGain);
        gainReduction = std::max (gainReduction, other.gainReduction);
        floatSamples += other.floatSamples;
        floatNeighbours += other.floatNeighbours;
    }
};

// Host-like automation and block sizes, the same input into both models,
// and a comparison after every block. Fixed seeds per case.
template <typename Sample>
void runCase (const ReferenceCase& rc, Worst& worst)
{
    const double rate = rc.sampleRate;
    const int channels = rc.channels;
    const auto seed = static_cast<std::uint64_t> (rate) * 16 + static_cast<std::uint64_t> (channels) * 2 + (rc.floatBuffers ? 1 : 0);
    std::mt19937_64 rng (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    const int length = std::max (8192, static_cast<int> (0.4 * rate));
    auto input = makeInput (rng, rate, channels, length);
    if constexpr (std::is_same_v<Sample, float>)
        for (auto& ch : input)
            for (auto& v : ch)
                v = static_cast<float> (v);

    QuorvelDsp dsp;
    dsp.prepare (rate, 4096, channels, channels);
    test::ReferenceModel ref;
    ref.prepare (rate, channels, test::designOf (dsp));

    auto setBoth = [&] (int index, float value) {
        dsp.setParameter (index, value);
        ref.setParameter (index, value);
    };
    for (int p = 0; p < numParameters; ++p)
        setBoth (p, automationValue (rng, p));
    setBoth (Parameter::power, 1.0f);
    setBoth (Parameter::peakReduction, static_cast<float> (0.5 + 0.5 * unit (rng)));

    const auto numChannels = static_cast<size_t> (channels);
    std::vector<std::vector<Sample>> productBuffers (numChannels);
    std::vector<std::vector<double>> referenceBuffers (numChannels);
    std::vector<Sample*> productPointers (numChannels);
    std::vector<double*> referencePointers (numChannels);

    struct BlockPeak
    {
        int end;
        double peak;
    };
    std::vector<BlockPeak> blockPeaks;
    const int peakMemory = static_cast<int> (peakMemorySeconds * rate);

    double minCellGain = 1.0;
    int blocks = 0, bypassed = 0;
    bool settled = false;

    for (int start = 0; start < length; ++blocks)
    {
        const int n = std::min (blockLength (rng), length - start);

        for (int p = 0; p < numParameters; ++p)
            if (unit (rng) < 0.2)
                setBoth (p, automationValue (rng, p));
        const bool bypass = unit (rng) < 0.08;

        for (size_t c = 0; c < numChannels; ++c)
        {
            const auto* in = input[c].data() + start;
            productBuffers[c].assign (in, in + n);
            referenceBuffers[c].assign (in, in + n);
            productPointers[c] = productBuffers[c].data();
            referencePointers[c] = referenceBuffers[c].data();
        }

        if (bypass)
        {
            ++bypassed;
            dsp.processBypass (n, productPointers.data(), productPointers.data());
            ref.processBypass (n, referencePointers.data());
        }
        else
        {
            // The product starts its smoothers at their targets at the
            // first processed block after a prepare.
            if (! settled)
            {
                std::copy (std::begin (ref.target), std::end (ref.target), std::begin (ref.current));
                settled = true;
            }
            dsp.process (n, productPointers.data(), productPointers.data());
            ref.process (n, referencePointers.data());
        }

        double peak = 0.0;
        for (const auto& rb : referenceBuffers)
            for (double v : rb)
                peak = std::max (peak, std::abs (v));
        blockPeaks.push_back ({ start + n, peak });
        double scale = 0.0;
        for (const auto& bp : blockPeaks)
            if (bp.end >= start + n - peakMemory)
                scale = std::max (scale, bp.peak);
        const double slack = outputTolerance * scale;

        for (size_t c = 0; c < numChannels; ++c)
            for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            {
                const double expected = referenceBuffers[c][i];
                const Sample actual = productBuffers[c][i];
                const auto where = [&] {
                    return ::testing::Message() << "channel " << c << ", sample " << start + static_cast<int> (i)
                                                << " (block of " << n << (bypass ? ", bypassed" : "") << "): "
                                                << std::setprecision (17) << actual << " against " << expected;
                };

                if (bypass)
                {
                    // A pure delay in both: exact.
                    ASSERT_EQ (actual, static_cast<Sample> (expected)) << where();
                }
                else if constexpr (std::is_same_v<Sample, double>)
                {
                    if (scale > 0.0)
                        worst.output = std::max (worst.output, std::abs (actual - expected) / scale);
                    ASSERT_LE (std::abs (actual - expected), slack) << where();
                }
                else
                {
                    // The product narrows its double result: it must be the
                    // reference narrowed, or the float next to it where the
                    // reference lies within the tolerance of a rounding midpoint.
                    ++worst.floatSamples;
                    if (actual != static_cast<float> (expected))
                        ++worst.floatNeighbours;
                    ASSERT_GE (actual, static_cast<float> (expected - slack)) << where();
                    ASSERT_LE (actual, static_cast<float> (expected + slack)) << where();
                }
            }

        const double productGain = test::cellGainOf (dsp);
        const double needleError = std::abs (test::needleValueOf (dsp) - ref.needleValue);
        const double cellGainError = std::abs (productGain - ref.cellGain);
        const double gainReductionError = std::abs ((1.0 - productGain / restGain) - (1.0 - ref.cellGain / restGain));
        worst.needle = std::max (worst.needle, needleError);
        worst.cellGain = std::max (worst.cellGain, cellGainError);
        worst.gainReduction = std::max (worst.gainReduction, gainReductionError);
        ASSERT_LE (needleError, needleTolerance) << "after the block at " << start;
        ASSERT_LE (cellGainError, stateTolerance) << "after the block at " << start;
        ASSERT_LE (gainReductionError, stateTolerance) << "after the block at " << start;

        // Through the interface both values are narrowed to float: at most
        // one float step apart.
        ASSERT_NEAR (dsp.getOutputParameterValue (0), ref.getOutputParameterValue(), 1.2e-7) << "after the block at " << start;
        ASSERT_NEAR (dsp.getMeterValue (0), ref.getMeterValue(), 6e-8) << "after the block at " << start;

        minCellGain = std::min (minCellGain, ref.cellGain);
        start += n;
    }

    std::printf ("[ReferenceModel] %g Hz, %d ch, %s: %d blocks (%d bypassed), deepest gain reduction %.1f dB; ",
                 rate, channels, rc.floatBuffers ? "float" : "double", blocks, bypassed, -20.0 * std::log10 (minCellGain / restGain));
    if (rc.floatBuffers)
        std::printf ("%ld of %ld samples on the neighbouring float", worst.floatNeighbours, worst.floatSamples);
    else
        std::printf ("worst output %.2g of the peak", worst.output);
    std::printf (", needle %.2g, cell gain %.2g\n", worst.needle, worst.cellGain);

    // The signals must drive the cell well into compression, or the
    // comparison checks little of the side chain.
    EXPECT_LT (minCellGain, 0.5 * restGain);
}

Worst overall;
} // namespace

// Cases: every listed rate (each side of the factor changes), 1 to 3 channels,
// 64- and 32-bit buffers.
class ReferenceModel : public ::testing::TestWithParam<ReferenceCase>
{
public:
    static void TearDownTestSuite()
    {
        std::printf ("[ReferenceModel] worst of all cases: output %.2g of the peak, needle %.2g, cell gain %.2g, "
                     "gain reduction %.2g; float samples on the neighbouring float: %ld of %ld\n",
                     overall.output, overall.needle, overall.cellGain, overall.gainReduction, overall.floatNeighbours,
                     overall.floatSamples);
    }
};

TEST_P (ReferenceModel, ProductAgreesWithThePlainModel)
{
    const auto& rc = GetParam();
    Worst worst;
    if (rc.floatBuffers)
        runCase<float> (rc, worst);
    else
        runCase<double> (rc, worst);
    overall.include (worst);
}

INSTANTIATE_TEST_SUITE_P (Cases, ReferenceModel, ::testing::ValuesIn (referenceCases()), caseName);

} // namespace TKA
