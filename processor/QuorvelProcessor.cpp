#include "processor/QuorvelProcessor.h"

#include "dsp/QuorvelDsp.h"
#include "editor/QuorvelEditor.h"

#include <memory>

namespace TKA
{

// The factory creates the DSP; the product processor deletes it, before the
// base's members go.
QuorvelProcessor::~QuorvelProcessor()
{
    delete dsp;
    dsp = nullptr;
}

juce::AudioProcessorEditor* QuorvelProcessor::createEditor() { return new QuorvelEditor (*this); }

} // namespace TKA

// The framework's wrappers call this for every processor they need. If any
// step throws, what was built so far goes with the processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<TKA::QuorvelProcessor>();
    processor->dsp = new TKA::QuorvelDsp();
    processor->createParameters();
    processor->valueTreeState.state = juce::ValueTree ("OK");
    processor->createPresets();
    return processor.release();
}
