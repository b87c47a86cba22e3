/*
 * Pins down the control side of QuorvelDsp: how raw parameters become smoother targets, when the
 * smoothed values jump or glide, what the meter and gain-reduction readouts return, and how bypass
 * shares its delay with normal processing. Tests call the public methods and then read, or in the
 * readout tests set, the members directly. Three steps matter throughout: setParameter writes a
 * target, a processed block moves the current value towards it, and a prepare with a different
 * rate puts the targets back to their construction values. For that reason most tests prepare
 * first, then set parameters, then run a block.
 */
#include "DspTestHelpers.h"

#include "dsp/ApproximatelyEqual.h"

#include <limits>

namespace TKA
{

// Holds before any prepare: the rate, block size and channel counts are 0, while the latency is
// already 32.
TEST (DspShell, ConstructionValues)
{
    QuorvelDsp dsp;
    EXPECT_EQ (dsp.latency, 32);
    EXPECT_EQ (dsp.blockSize, 0);
    EXPECT_EQ (dsp.sampleRate, 0.0);
    EXPECT_EQ (dsp.numInputs, 0);
    EXPECT_EQ (dsp.numOutputs, 0);
    EXPECT_EQ (dsp.needleValue.load(), 0.0);
    EXPECT_TRUE (dsp.powerOn.load());
    EXPECT_EQ (dsp.meterSource, 1);

    // One value per smoother slot, in the order power crossfade, gain taper, peak-reduction taper,
    // mode resistance. A new slot needs a new entry here, or the loop reads past the array.
    const double expected[4] { 1.0, 0.05359999978542328, 0.001, 0.0 };
    for (int i = 0; i < Smoothed::numValues; ++i)
        EXPECT_EQ (dsp.smoothedParams.target[i], expected[i]);

    for (auto* buffer : { dsp.upsamplerHistory.get(), dsp.downsamplerHistory.get(), dsp.dryDelay.get() })
    {
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE (buffer, nullptr);
        EXPECT_EQ (buffer->channels, 0);
        EXPECT_EQ (buffer->length, 0);
        EXPECT_EQ (buffer->retired, nullptr);
    }
}

TEST (DspShell, TapersMapRawValues)
{
    struct Case
    {
        // Serves both as the parameter index and as the slot in the target array, which works for
        // 1 and 2 because the two numberings agree there.
        int index;
        float raw;
        double target;
    };
    // Exact results are expected at table points and beyond the ends. Out-of-range input lands on
    // the nearest end, so gain 1.5 gives 1.0 and -0.2 gives 0.0; NaN goes to the low end. Peak
    // reduction bottoms out at 0.001, not 0. The first row gives the same target as a newly
    // constructed object.
    const Case cases[] {
        { 1, 0.235f, 0.05359999978542328 },
        { 1, 1.0f, 1.0 },
        { 1, 1.5f, 1.0 },
        { 1, -0.2f, 0.0 },
        { 1, 0.0f, 0.0 },
        { 1, 0.5f, 0.149 },
        { 2, 0.0f, 0.001 },
        { 2, 1.0f, 1.0 },
        { 2, 0.5f, 0.143 },
        { 1, std::numeric_limits<float>::quiet_NaN(), 0.0 },
        { 2, std::numeric_limits<float>::infinity(), 1.0 },
        { 2, -std::numeric_limits<float>::infinity(), 0.001 },
    };

    for (const auto& c : cases)
    {
        // A new object per row, so a target left by the row before cannot satisfy the check: raw
        // 1.0 and 1.5 both expect 1.0.
        QuorvelDsp dsp;
        dsp.setParameter (c.index, c.raw);
        EXPECT_EQ (dsp.smoothedParams.target[c.index], c.target) << "index " << c.index << " raw " << c.raw;
    }

    // Between table points: linear interpolation of the widened value.
    QuorvelDsp dsp;
    // 0.25 lies halfway between two table points with values 0.035 and 0.068, so the target is
    // 0.0515. It is exact as a float, so widening adds no error.
    dsp.setParameter (Param::PeakRedc, 0.25f);
    EXPECT_REL (dsp.smoothedParams.target[Smoothed::peakReductionTaper], 0.035 + (0.068 - 0.035) * 0.5, 1e-15);
}

TEST (DspShell, SwitchesAndMeterSource)
{
    QuorvelDsp dsp;
    dsp.setParameter (Param::Power, 0.5f); // strictly greater than 0.5 is on
    EXPECT_FALSE (dsp.powerOn.load());
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::powerCrossfade], 0.0);
    dsp.setParameter (Param::Power, 1.0f);
    EXPECT_TRUE (dsp.powerOn.load());
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::powerCrossfade], 1.0);

    // The mode switch has the same strict threshold as power: 0.5 still means 0 ohms of mode
    // resistance, and 1.0 means 1300.
    dsp.setParameter (Param::Mode, 0.5f);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::modeResistance], 0.0);
    dsp.setParameter (Param::Mode, 1.0f);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::modeResistance], 1300.0);

    struct Case
    {
        float raw;
        int source;
    };
    // The source runs opposite to the raw value: truncate, limit to 0 .. 2, subtract from 2. So
    // 1.9 becomes 1 and gives source 1, while 2.7 gives 0. 1e30 does not fit an int, so it has to
    // be limited before any conversion; NaN counts as raw 0.
    for (const auto& c : { Case { 0.0f, 2 }, Case { 1.0f, 1 }, Case { 2.0f, 0 }, Case { 2.7f, 0 },
                           Case { 1.9f, 1 }, Case { -1.0f, 2 }, Case { 1e30f, 0 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 2 } })
    {
        dsp.setParameter (Param::VULevel, c.raw);
        EXPECT_EQ (dsp.meterSource, c.source) << c.raw;
    }

    // Unknown indices change nothing.
    QuorvelDsp other;
    other.setParameter (7, 1.0f);
    other.setParameter (-1, 1.0f);
    // numControls is the first index past the last control, the likeliest off-by-one.
    other.setParameter (Param::numControls, 0.0f);
    for (int i = 0; i < Smoothed::numValues; ++i)
        EXPECT_EQ (other.smoothedParams.target[i], QuorvelDsp().smoothedParams.target[i]);
    EXPECT_EQ (other.meterSource, 1);
    EXPECT_TRUE (other.powerOn.load());
}

TEST (DspShell, MeterValueIsClampedAndNarrowed)
{
    QuorvelDsp dsp;
    // The needle is written directly, so no audio has to run. The expected limits are floats
    // widened back to double, since 0.061f and 0.061 differ as doubles; 0.5 is exact in both.
    dsp.needleValue = 0.0;
    EXPECT_EQ (dsp.getMeterValue (0), static_cast<double> (0.061f));
    dsp.needleValue = 2.0;
    EXPECT_EQ (dsp.getMeterValue (0), static_cast<double> (0.975f));
    dsp.needleValue = 0.5;
    EXPECT_EQ (dsp.getMeterValue (0), 0.5);
    dsp.needleValue = 0.7150850205618168;
    EXPECT_EQ (dsp.getMeterValue (0), static_cast<double> (0.7150850205618168f));
    EXPECT_EQ (dsp.getMeterValue (1), 0.0);

    // Power off reads 0.0, below the 0.061 floor that applies while the power is on.
    dsp.setParameter (Param::Power, 0.0f);
    EXPECT_EQ (dsp.getMeterValue (0), 0.0);
}

TEST (DspShell, GainReductionValue)
{
    QuorvelDsp dsp;
    // At the rest gain the quotient is exactly -1, so adding 1 gives exactly 0.
    dsp.cellGain = 0.4191711483700089;
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);

    dsp.cellGain = 0.41522643159105366;
    // The order of rounding matters for the exact comparison: the quotient is narrowed to float
    // first and 1.0f is added in float. Here q is about -0.99059, which leaves 0.00941.
    const float q = static_cast<float> (0.41522643159105366 / -0.4191711483700089);
    EXPECT_EQ (dsp.getOutputParameterValue (0), static_cast<double> (q + 1.0f));
    EXPECT_NEAR (dsp.getOutputParameterValue (0), 0.0094107, 1e-7);

    EXPECT_EQ (dsp.getOutputParameterValue (1), 0.0);
    dsp.setParameter (Param::Power, 0.0f);
    EXPECT_EQ (dsp.getOutputParameterValue (0), 0.0);
}

TEST (DspShell, SmootherGlidesWithA50msTimeConstant)
{
    QuorvelDsp dsp;
    dsp.prepare (44100.0, 512, 1, 1);
    // One step covers this share of the remaining distance, so after 2205 steps (50 ms at 44.1
    // kHz) a factor of exp (-1) is left.
    EXPECT_EQ (dsp.smoothedParams.coefficient, 1.0 - std::exp (-1.0 / (0.05 * 44100.0)));

    // A change made while audio runs glides (the first block after a prepare
    // starts at the targets instead).
    std::vector<double> silence (2205, 0.0); // 50 ms
    // Uses up the start at the targets. Without this one-sample block the gain would already be
    // 1.0 and there would be no glide to measure.
    test::runSignal (dsp, std::vector<double> (1, 0.0), 1);
    dsp.setParameter (Param::Gain, 1.0f);
    test::runSignal (dsp, silence, 1);
    const double from = 0.05359999978542328;
    // The remaining distance is 0.9464 times 0.3679, so the value expected is about 0.652.
    EXPECT_REL (dsp.smoothedParams.current[Smoothed::gainTaper], 1.0 - (1.0 - from) * std::exp (-1.0), 1e-4);
}

// The values sent after a prepare and before the first processed block take
// effect at once (bypassed blocks in between do not count); a prepare that
// changes only the block size keeps a glide in progress where it was.
TEST (DspShell, TheFirstProcessedBlockAfterAPrepareStartsAtTheTargets)
{
    struct Case
    {
        const char* name;
        double rate;
        int blockSize, channels;
        bool bypassFirst;
    };

    for (const auto& c : { Case { "a re-design", 96000.0, 512, 2, false }, Case { "the same configuration", 44100.0, 512, 2, false },
                           Case { "a re-design, bypass first", 48000.0, 512, 1, true } })
    {
        SCOPED_TRACE (c.name);
        QuorvelDsp dsp;
        dsp.prepare (44100.0, 512, 2, 2);
        // A block has already been processed here, so the second prepare must arm the start at the
        // targets again.
        test::runSignal (dsp, std::vector<double> (100, 0.1), 2);

        dsp.prepare (c.rate, c.blockSize, c.channels, c.channels);
        dsp.setParameter (Param::Power, 0.0f);
        dsp.setParameter (Param::Gain, 0.9f);
        dsp.setParameter (Param::PeakRedc, 0.3f);
        dsp.setParameter (Param::Mode, 1.0f);
        if (c.bypassFirst)
        {
            std::vector<double> block (64, 0.0);
            double* p = block.data();
            dsp.processBypass (64, &p, &p);
            // Replaces the 0.9 sent before the bypassed block. If bypass counted as the first
            // block, the gain would now glide and miss its target.
            dsp.setParameter (Param::Gain, 0.2f);
        }
        // One sample is enough to tell the cases apart: a glide would have covered well under a
        // thousandth of the distance.
        test::runSignal (dsp, std::vector<double> (1, 0.0), c.channels);
        for (int k = 0; k < Smoothed::numValues; ++k)
            EXPECT_EQ (dsp.smoothedParams.current[k], dsp.smoothedParams.target[k]) << k;

        // Only the first block: a change after it glides.
        dsp.setParameter (Param::Gain, 0.5f);
        test::runSignal (dsp, std::vector<double> (1, 0.0), c.channels);
        EXPECT_NE (dsp.smoothedParams.current[Smoothed::gainTaper], dsp.smoothedParams.target[Smoothed::gainTaper]);
    }

    // Both objects get identical calls up to the extra prepare, so any later difference comes from
    // that prepare alone.
    QuorvelDsp gliding, twin;
    for (auto* d : { &gliding, &twin })
    {
        d->prepare (44100.0, 512, 1, 1);
        test::runSignal (*d, std::vector<double> (1, 0.0), 1);
        d->setParameter (Param::Gain, 1.0f);
        // After 100 samples the gain has only moved from 0.0536 to about 0.096, so the glide is
        // still far from its end.
        test::runSignal (*d, std::vector<double> (100, 0.0), 1);
    }
    gliding.prepare (44100.0, 4096, 1, 1);
    test::runSignal (gliding, std::vector<double> (1, 0.0), 1);
    test::runSignal (twin, std::vector<double> (1, 0.0), 1);
    EXPECT_LT (gliding.smoothedParams.current[Smoothed::gainTaper], 1.0);
    // Exact equality shows that the extra prepare neither restarted the glide nor skipped a step.
    EXPECT_EQ (gliding.smoothedParams.current[Smoothed::gainTaper], twin.smoothedParams.current[Smoothed::gainTaper]);
}

TEST (DspShell, BypassDelaysTheDrySignalBy32Samples)
{
    for (int channels : { 1, 2 })
    {
        QuorvelDsp dsp;
        dsp.prepare (48000.0, 64, channels, channels);

        std::vector<double> in[2];
        // A ramp makes each sample unique, so a delay that is off by one shows up; the second
        // channel is twice the first, which exposes swapped channels.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 200; ++i)
                in[c].push_back ((c + 1) * 0.001 * (i + 1));

        std::vector<double> io[2] { in[0], in[1] };

        // Blocks of 50 are not a multiple of the 32-sample delay, so its position has to carry
        // over from call to call. The same pointers serve as input and output.
        for (int start = 0; start < 200; start += 50)
        {
            double* p[2] { io[0].data() + start, io[1].data() + start };
            dsp.processBypass (50, p, p);
        }

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ (io[c][static_cast<size_t> (i)], i < 32 ? 0.0 : in[c][static_cast<size_t> (i - 32)]);

        // The casts give the null pointers a sample type, which a plain nullptr lacks.
        dsp.processBypass (0, static_cast<const double* const*> (nullptr), static_cast<double* const*> (nullptr)); // nothing to do, nothing touched
    }
}

TEST (DspShell, BypassAndProcessShareTheDryDelay)
{
    // With the power off the model's output is the dry signal; switching to
    // bypass mid-stream continues it without a seam.
    QuorvelDsp dsp;
    dsp.setParameter (Param::Power, 0.0f);
    // The first prepare is a re-design, so it discards the power setting made just before; hence
    // the second setParameter and prepare.
    dsp.prepare (44100.0, 64, 1, 1);
    EXPECT_EQ (dsp.smoothedParams.current[Smoothed::powerCrossfade], 1.0); // power is a construction target again after a re-design
    dsp.setParameter (Param::Power, 0.0f);
    dsp.prepare (44100.0, 64, 1, 1); // same configuration: the glide is dropped
    EXPECT_EQ (dsp.smoothedParams.current[Smoothed::powerCrossfade], 0.0);

    std::vector<double> in (128);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.01 * std::sin (0.1 * static_cast<double> (i));
    std::vector<double> io = in;
    double* first = io.data();
    dsp.process (64, &first, &first);
    double* second = io.data() + 64;
    dsp.processBypass (64, &second, &second);

    // Skips the 32 zeros the delay starts with and crosses the switch at sample 64. The tolerance
    // is below one double step near 0.01 (about 1.7e-18), so the largest samples must match
    // exactly.
    for (size_t i = 32; i < 128; ++i)
        EXPECT_NEAR (io[i], in[i - 32], 1e-18) << i;
}

TEST (DspShell, SampleRateComparisonAgreesWithTheProcessors)
{
    // The processor re-sends every parameter only when the rate is not
    // approximately equal to the last one; the DSP re-designs (and drops its
    // targets to the construction values) under exactly the same rule.
    const double rate = 44100.0;
    const double nextRate = std::nextafter (rate, 1e9);
    ASSERT_TRUE (approximatelyEqual (rate, nextRate));

    QuorvelDsp dsp;
    dsp.prepare (rate, 512, 2, 2);
    // The buffer's address serves as the sign of a re-design, which replaces the buffer; a prepare
    // without one keeps it.
    auto* history = dsp.upsamplerHistory.get();
    dsp.setParameter (Param::Gain, 1.0f);

    dsp.prepare (nextRate, 512, 2, 2);
    EXPECT_EQ (dsp.upsamplerHistory.get(), history); // no re-design
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::gainTaper], 1.0);
    // The stored rate follows the new one even when nothing is re-designed.
    EXPECT_EQ (dsp.sampleRate, nextRate);

    // A relative change of about 2e-8, small but already a different rate under the shared rule.
    const double farRate = 44100.001;
    ASSERT_FALSE (approximatelyEqual (nextRate, farRate));
    dsp.prepare (farRate, 512, 2, 2);
    EXPECT_NE (dsp.upsamplerHistory.get(), history);
    EXPECT_EQ (dsp.smoothedParams.target[Smoothed::gainTaper], 0.05359999978542328);
    EXPECT_EQ (dsp.sampleRate, farRate);
}

} // namespace TKA
