#include "processor/QuorvelProcessor.h"

namespace TKA
{

// The meter comes first, so a control's framework index is its own index + 1.
void QuorvelProcessor::createParameters()
{
    createMeterParameter (0, "Gain Reduction",
                          juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    createChoiceParameter (0, "Power", { "Off", "On" }, 1);
    createFloatParameter (1, "Gain", 0.235f, 0.0f, 10.0f, {}, 2, true);
    createFloatParameter (2, "PeakRedc", 0.0f, 0.0f, 10.0f, {}, 2, true);
    createChoiceParameter (3, "Mode", { "Compress", "Limit" }, 0);
    createChoiceParameter (4, "VULevel", { "Output", "GainRed", "Input" }, 1);
}

} // namespace TKA
