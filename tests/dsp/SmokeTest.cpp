/*
 * Checks that a default-constructed DSP object already reports a latency of 32.
 */
#include <gtest/gtest.h>

#include "dsp/QuorvelDsp.h"

TEST (DspSmoke, ReportsItsLatency)
{
    TKA::QuorvelDsp dsp;
    EXPECT_EQ (dsp.latency, 32);
}
