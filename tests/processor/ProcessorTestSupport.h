#pragma once

// Processors for the processor-base, factory and audio-path tests: the one the
// factory builds, and one that also logs every call the processor makes into
// the real product DSP (and into its own parameterChanged hook) in order.

#include "common/TestProcessors.h"
#include "dsp/QuorvelDsp.h"
#include "processor/QuorvelProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace TKA::test::audiopath
{

enum class Call
{
    prepare,
    setParameter,
    parameterChanged,
    process32,
    process64,
    bypass32,
    bypass64,
    outputValue,
    destroyed
};

struct Event
{
    Call call {};
    int index = 0;      // parameter or meter index; sample count for process calls
    double value = 0.0; // raw value, sample rate or returned meter value
    int blockSize = 0, numInputs = 0, numOutputs = 0;
    const void* inputs = nullptr;
    const void* outputs = nullptr;
};

// Fixed storage, so logging never allocates inside an armed allocation guard.
struct CallLog
{
    std::array<Event, 512> events {};
    int size = 0;

    void add (const Event& e) noexcept
    {
        if (size < (int) events.size())
            events[(size_t) size++] = e;
    }

    void clear() noexcept { size = 0; }

    int count (Call c) const noexcept
    {
        int n = 0;
        for (int i = 0; i < size; ++i)
            n += events[(size_t) i].call == c ? 1 : 0;
        return n;
    }

    const Event* begin() const noexcept { return events.data(); }
    const Event* end() const noexcept { return events.data() + size; }
};

// The product DSP with every call from the processor written to a log
// before it is passed on.
struct LoggingDsp : BaseDsp
{
    explicit LoggingDsp (CallLog& logToUse, int* destructionCounter = nullptr)
        : log (logToUse), destructions (destructionCounter)
    {
        latency = inner.latency;
    }

    ~LoggingDsp() override
    {
        if (destructions != nullptr)
            ++*destructions;
    }

    void prepare (double rate, int block, int ins, int outs) override
    {
        log.add ({ Call::prepare, 0, rate, block, ins, outs });
        inner.prepare (rate, block, ins, outs);
        latency = inner.latency;
    }

    void setParameter (int index, float rawValue) override
    {
        log.add ({ Call::setParameter, index, rawValue });
        inner.setParameter (index, rawValue);
    }

    void process (int n, const float* const* in, float* const* out) override
    {
        log.add ({ Call::process32, n, 0.0, 0, 0, 0, in, out });
        inner.process (n, in, out);
    }

    void process (int n, const double* const* in, double* const* out) override
    {
        log.add ({ Call::process64, n, 0.0, 0, 0, 0, in, out });
        inner.process (n, in, out);
    }

    void processBypass (int n, const float* const* in, float* const* out) override
    {
        log.add ({ Call::bypass32, n, 0.0, 0, 0, 0, in, out });
        inner.processBypass (n, in, out);
    }

    void processBypass (int n, const double* const* in, double* const* out) override
    {
        log.add ({ Call::bypass64, n, 0.0, 0, 0, 0, in, out });
        inner.processBypass (n, in, out);
    }

    double getMeterValue (int index) const override { return inner.getMeterValue (index); }

    double getOutputParameterValue (int index) const override
    {
        const auto v = inner.getOutputParameterValue (index);
        log.add ({ Call::outputValue, index, v });
        return v;
    }

    QuorvelDsp inner;
    CallLog& log;
    int* destructions;
};

// The product processor with its parameterChanged hook logged.
struct LoggingProcessor : QuorvelProcessor
{
    explicit LoggingProcessor (CallLog& logToUse) : log (logToUse) {}

    void parameterChanged (int index, float rawValue) override
    {
        log.add ({ Call::parameterChanged, index, rawValue });
        QuorvelProcessor::parameterChanged (index, rawValue);
    }

    CallLog& log;
};

// Built in the factory's order, with the logging DSP in place of the plain one.
inline std::unique_ptr<LoggingProcessor> loggingProcessor (CallLog& log, int* dspDestructions = nullptr)
{
    auto p = std::make_unique<LoggingProcessor> (log);
    p->dsp = new LoggingDsp (log, dspDestructions);
    p->createParameters();
    p->valueTreeState.state = juce::ValueTree ("OK");
    p->createPresets();
    return p;
}

inline LoggingDsp& loggingDsp (BaseProcessor& p)
{
    return *dynamic_cast<LoggingDsp*> (p.dsp);
}

// A processor base with nothing registered: the base's own behaviour.
struct BareProcessor : BaseProcessor
{
    void createParameters() override {}
};

//==============================================================================
// A layout of one input bus and one output bus.
inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// Names a table's cases by their own name field.
struct CaseName
{
    template <typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

// A table-driven test, each case on a fresh logging processor.
template <typename Case>
struct LoggedProcessorTest : ::testing::TestWithParam<Case>
{
    CallLog log;
    std::unique_ptr<LoggingProcessor> p = loggingProcessor (log);
};

inline void prepareStereo (juce::AudioProcessor& p, double sampleRate = 48000.0, int blockSize = 512)
{
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

template <typename Sample = float>
void processSilence (juce::AudioProcessor& p, int numSamples = 64, int numChannels = 2)
{
    juce::AudioBuffer<Sample> buffer (numChannels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

// Sets a parameter the way host automation does (normalised value).
inline void automate (BaseProcessor& p, const juce::String& id, float normalised)
{
    auto* parameter = p.valueTreeState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (normalised);
}

// What the host wrapper's listener receives, in order.
struct HostNotifications : juce::AudioProcessorListener
{
    enum Kind
    {
        begin,
        change,
        end
    };

    struct Item
    {
        Kind kind;
        int index;
        float value;
    };

    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
    {
        items.push_back ({ change, index, v });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        items.push_back ({ begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        items.push_back ({ end, index, 0.0f });
    }

    juce::AudioProcessor& processor;
    std::vector<Item> items;
};

} // namespace TKA::test::audiopath
