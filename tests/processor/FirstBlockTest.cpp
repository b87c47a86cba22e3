// The first audio after a prepare, through the processor: the values the host
// set take effect at once, only changes made while audio runs glide.

#include "processor/ParameterTestSupport.h"
#include "processor/ProcessorTestSupport.h"

#include <cmath>
#include <vector>

namespace TKA::test
{
namespace
{
using audiopath::automate;
using audiopath::prepareStereo;
using audiopath::processSilence;

template <typename Sample>
juce::AudioBuffer<Sample> sineBlock (int start, int length, double rate)
{
    juce::AudioBuffer<Sample> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = (start + i) / rate;
        buffer.setSample (0, i, (Sample) (0.5 * std::sin (2.0 * 3.141592653589793 * 1000.0 * t)));
        buffer.setSample (1, i, (Sample) (0.5 * std::sin (2.0 * 3.141592653589793 * 1000.0 * t + 1.0)));
    }
    return buffer;
}

// Runs `blocks` blocks of a stereo sine and checks that every output sample
// is the input sample 32 before it (0 for the first 32), bit for bit.
template <typename Sample>
void expectDryFromTheFirstSample (QuorvelProcessor& p, double rate, int blockSize, int blocks)
{
    std::vector<Sample> history[2];
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        auto buffer = sineBlock<Sample> (b * blockSize, blockSize, rate);
        const auto input = buffer;
        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                history[c].push_back (input.getSample (c, i));
                const size_t n = history[c].size() - 1;
                const Sample expected = n < 32 ? Sample (0) : history[c][n - 32];
                ASSERT_EQ (buffer.getSample (c, i), expected) << "rate " << rate << ", channel " << c << ", sample " << n;
            }
    }
}

template <typename Sample>
void expectPowerOffIsDryAtOnce()
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);
    automate (*p, "Power", 0.0f);
    automate (*p, "Gain", 1.0f); // 10.00: the wet path would be 25 dB hot
    automate (*p, "PeakRedc", 0.7f);

    prepareStereo (*p, 48000.0, 512);
    expectDryFromTheFirstSample<Sample> (*p, 48000.0, 512, 20);

    // A re-design: the processor sends every value again, and again they hold
    // from the first sample.
    prepareStereo (*p, 44100.0, 512);
    expectDryFromTheFirstSample<Sample> (*p, 44100.0, 512, 20);
}

void expectSettled (BaseProcessor& p, const QuorvelDsp& expectedTargets)
{
    const auto& sp = productDsp (p).smoothedParams;
    for (int k = 0; k < Smoothed::numValues; ++k)
    {
        EXPECT_EQ (sp.target[k], expectedTargets.smoothedParams.target[k]) << k;
        EXPECT_EQ (sp.current[k], sp.target[k]) << k;
    }
}

} // namespace

TEST (FirstBlock, PowerOffPassesTheInputExactly32SamplesLateFromTheFirstSample)
{
    expectPowerOffIsDryAtOnce<float>();
    expectPowerOffIsDryAtOnce<double>();
}

TEST (FirstBlock, TheSmoothersStartAtTheHostsValuesAndLaterChangesGlide)
{
    auto p = makeProcessor();
    ASSERT_NE (p, nullptr);
    automate (*p, "Gain", 1.0f);
    automate (*p, "PeakRedc", 0.65f);
    automate (*p, "Mode", 1.0f);

    QuorvelDsp expected;
    expected.setParameter (Param::Gain, 1.0f);
    expected.setParameter (Param::PeakRedc, 0.65f);
    expected.setParameter (Param::Mode, 1.0f);

    prepareStereo (*p, 48000.0, 512);
    processSilence (*p, 512);
    expectSettled (*p, expected);

    // Later blocks keep them; a re-design at another rate settles again.
    processSilence (*p, 512);
    expectSettled (*p, expected);
    prepareStereo (*p, 96000.0, 512);
    processSilence (*p, 512);
    expectSettled (*p, expected);

    // A change while audio runs glides with the 50 ms time constant.
    const double from = productDsp (*p).smoothedParams.current[Smoothed::gainTaper];
    automate (*p, "Gain", 0.5f);
    processSilence (*p, 4800); // 50 ms at 96 kHz
    const auto& sp = productDsp (*p).smoothedParams;
    const double to = sp.target[Smoothed::gainTaper];
    EXPECT_LT (to, from);
    const double travelled = (from - sp.current[Smoothed::gainTaper]) / (from - to);
    EXPECT_NEAR (travelled, 1.0 - std::exp (-1.0), 1e-4);
}

} // namespace TKA::test
