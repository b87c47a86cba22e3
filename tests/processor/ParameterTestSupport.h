#pragma once

// Processors built the way the host gets them, plus small probes used by the
// parameter, program and state tests.

#include "common/TestProcessors.h"
#include "dsp/QuorvelDsp.h"
#include "processor/QuorvelProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace TKA::test
{

inline QuorvelDsp& productDsp (BaseProcessor& p)
{
    return *dynamic_cast<QuorvelDsp*> (p.dsp);
}

inline juce::RangedAudioParameter& parameter (BaseProcessor& p, const juce::String& id)
{
    auto* param = p.valueTreeState.getParameter (id);
    if (param == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *param;
}

inline juce::String text (BaseProcessor& p, const juce::String& id)
{
    return parameter (p, id).getCurrentValueAsText();
}

inline float raw (BaseProcessor& p, const juce::String& id)
{
    return p.valueTreeState.getRawParameterValue (id)->load();
}

// One processed block of silence at the prepared size.
inline void processOneBlock (BaseProcessor& p, int numSamples = 256)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

inline void prepare (BaseProcessor& p, double sampleRate = 48000.0, int blockSize = 256)
{
    p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

// Counts what the host wrapper would receive.
struct HostEvents : juce::AudioProcessorListener
{
    explicit HostEvents (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEvents() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changes.add (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ends.add (index); }

    juce::AudioProcessor& processor;
    juce::Array<int> changes, begins, ends;
};

// Every parameter's normalised value in framework order, meter included.
inline std::vector<float> allValues (juce::AudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

} // namespace TKA::test
