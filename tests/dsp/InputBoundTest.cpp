#include "DspTestHelpers.h"

#include "dsp/InputBound.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <cstring>
#include <limits>

namespace TKA
{
namespace
{
using test::runSignal;
using test::sine;

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

} // namespace

// Up to +-16 every finite sample enters the model exactly as it came; beyond
// it the sample is held at the limit; a non-finite one enters as silence.
TEST (InputBound, PassesEverySampleUpToSixteenAndHoldsTheRest)
{
    const double below[] { 0.0, -0.0, 4.9e-324, 1e-300, 0.5, -1.0, 15.999999999999998, 16.0, -16.0 };
    for (double x : below)
        EXPECT_TRUE (sameBits (boundedInput (x), x)) << x;

    struct Case
    {
        double in, out;
    };
    for (const auto& c : { Case { 16.000000000000004, 16.0 }, Case { -17.0, -16.0 }, Case { 1e20, 16.0 },
                           Case { -static_cast<double> (FLT_MAX), -16.0 }, Case { DBL_MAX, 16.0 },
                           Case { std::numeric_limits<double>::infinity(), 0.0 },
                           Case { -std::numeric_limits<double>::infinity(), 0.0 },
                           Case { std::numeric_limits<double>::quiet_NaN(), 0.0 } })
        EXPECT_TRUE (sameBits (boundedInput (c.in), c.out)) << c.in;
}

// With the power off the output is the dry line: a signal up to +-16 comes
// out unchanged, 32 samples late; anything beyond comes out at the limit.
TEST (InputBound, TheDryLinePassesSixteenAndHoldsBeyond)
{
    QuorvelDsp dsp;
    dsp.prepare (48000.0, 512, 1, 1);
    dsp.setParameter (Param::Power, 0.0f);

    std::vector<double> in (400);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 16.0 * std::sin (0.05 * static_cast<double> (i)) * (i < 200 ? 1.0 : 1e18);
    in[50] = 16.0;
    in[60] = -16.0;

    const auto out = runSignal (dsp, in, 1, 100)[0];
    for (size_t i = 0; i < in.size(); ++i)
    {
        const double expected = i < 32 ? 0.0 : std::clamp (in[i - 32], -16.0, 16.0);
        ASSERT_TRUE (sameBits (out[i], expected)) << i;
    }
}

// After an absurd but finite burst the model comes back exactly as it does
// after the same burst held to +-16 (+24 dBFS): the output is the same bit for
// bit, so the recovery takes no longer; and it takes a few seconds at most,
// where the bursts used to leave the output tens of dB off for 10-20 s.
TEST (InputBound, AnAbsurdBurstRecoversAsFastAsOneAtSixteen)
{
    constexpr double rate = 44100.0;
    const int lead = static_cast<int> (0.5 * rate), burst = static_cast<int> (2.0 * rate), tail = static_cast<int> (6.0 * rate);

    struct Settings
    {
        const char* name;
        float gain, peakReduction, mode;
    };
    struct Burst
    {
        const char* name;
        double scale;
        bool constant;
    };

    for (const auto& s : { Settings { "compress", 0.235f, 0.5f, 0.0f }, Settings { "limit at maximum", 1.0f, 1.0f, 1.0f } })
    {
        for (const auto& b : { Burst { "1e20 sine", 1e20, false }, Burst { "largest float sine", FLT_MAX, false },
                               Burst { "1e300 constant", 1e300, true }, Burst { "-1e30 constant", -1e30, true } })
        {
            SCOPED_TRACE (std::string (s.name) + ", " + b.name);

            const auto programme = sine (rate, 1000.0, 0.1, lead + burst + tail);
            auto absurd = programme, held = programme;
            for (int i = lead; i < lead + burst; ++i)
            {
                const double x = b.constant ? b.scale : b.scale * std::sin (2.0 * test::pi * 300.0 * i / rate);
                absurd[(size_t) i] = x;
                held[(size_t) i] = std::clamp (x, -16.0, 16.0);
            }

            auto run = [&] (const std::vector<double>& in) {
                QuorvelDsp dsp;
                dsp.prepare (rate, 512, 1, 1);
                dsp.setParameter (Param::Gain, s.gain);
                dsp.setParameter (Param::PeakRedc, s.peakReduction);
                dsp.setParameter (Param::Mode, s.mode);
                return runSignal (dsp, in, 1)[0];
            };

            const auto fromAbsurd = run (absurd);
            const auto fromHeld = run (held);
            const auto undisturbed = run (programme);

            for (size_t i = 0; i < fromAbsurd.size(); ++i)
                ASSERT_TRUE (sameBits (fromAbsurd[i], fromHeld[i])) << i;

            // Back within 1 dB of the undisturbed run, in 50 ms windows, and
            // staying there, within 4 s of the burst's end.
            const int window = static_cast<int> (0.05 * rate);
            int lastOff = lead + burst;
            for (int start = lead + burst; start + window <= lead + burst + tail; start += window)
            {
                const double off = std::abs (decibels (test::rms (fromAbsurd, start, window) / test::rms (undisturbed, start, window)));
                if (off > 1.0)
                    lastOff = start + window;
            }
            const double recovery = (lastOff - (lead + burst)) / rate;
            EXPECT_LT (recovery, 4.0);
            RecordProperty ((std::string (s.name) + " " + b.name).c_str(), std::to_string (recovery));
        }
    }
}

} // namespace TKA
