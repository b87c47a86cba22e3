#include "processor/QuorvelProcessor.h"

#include "dsp/QuorvelDsp.h"

namespace TKA
{

QuorvelProcessor::~QuorvelProcessor() { delete dsp; }

juce::AudioProcessorEditor* QuorvelProcessor::createEditor() { return BaseProcessor::createEditor(); }

} // namespace TKA

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new TKA::QuorvelProcessor();
    processor->dsp = new TKA::QuorvelDsp();
    processor->createParameters();
    processor->valueTreeState.state = juce::ValueTree ("OK");
    processor->createPresets();
    return processor;
}
