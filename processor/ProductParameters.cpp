#include "processor/QuorvelProcessor.h"

#include "dsp/Parameters.h"

namespace TKA
{

// The meter comes first, so a control's framework index is its own index + 1.
void QuorvelProcessor::createParameters()
{
    createMeterParameter (0, "Gain Reduction",
                          juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    createChoiceParameter (Param::Power, "Power", { "Off", "On" }, 1);
    createFloatParameter (Param::Gain, "Gain", 0.235f, 0.0f, 10.0f, {}, 2, true);
    createFloatParameter (Param::PeakRedc, "PeakRedc", 0.0f, 0.0f, 10.0f, {}, 2, true);
    createChoiceParameter (Param::Mode, "Mode", { "Compress", "Limit" }, 0);
    createChoiceParameter (Param::VULevel, "VULevel", { "Output", "GainRed", "Input" }, 1);
}

} // namespace TKA
