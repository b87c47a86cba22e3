/*
 * Carries the host's parameter values into a BaseDsp and its meter readings back out. Registration
 * fills rawValues, lastSentValues and paramIds at the same index; each processed block then sends
 * the values that have moved before the DSP runs. prepareToPlay() passes the configuration and
 * latency on, and when a later call changes the configuration it raises forceParameterUpdate, so
 * the next processed block sends everything again.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/BaseDsp.h"
#include "processor/Preset.h"

#include <atomic>

namespace TKA
{

// The maker's reusable processor: owns the DSP, the value-tree state, the
// parameter tables and the preset table. A product fills the hooks.
class BaseProcessor : public juce::AudioProcessor
{
public:
    // Sizes of the fixed tables below. The create functions return without registering anything
    // when an index is out of range.
    static constexpr int maxParams = 64;
    static constexpr int maxMeterParams = 64;
    static constexpr int maxPresets = 32;

    BaseProcessor();
    ~BaseProcessor() override;

    //==========================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    virtual void createParameters() = 0;
    // Called from pushParametersToDsp() within the audio callback, right after the DSP got the
    // value, so an override must not block.
    virtual void parameterChanged (int index, float rawValue);
    virtual void createPresets();
    virtual void setParameterValue (int index, float normalisedValue);

    //==========================================================================
    // Read directly by the factory, the audio path and the editor.
    std::atomic<bool> ignoreNextProgramChange { false };
    // Makes the next pushParametersToDsp() send every parameter, moved or not; it is cleared there
    // after the loop.
    std::atomic<bool> forceParameterUpdate { false };
    juce::String meterParamIds[maxMeterParams];
    int numMeterParams = 0;
    std::atomic<float>* rawValues[maxParams] {};
    // Starts at each parameter's default, so a value still at its default is not sent unless an
    // update is forced: the DSP has to start out with the same defaults.
    float lastSentValues[maxParams] {};
    // Counts registrations and bounds the loops over the tables, so indices must run from 0
    // without gaps: pushParametersToDsp() dereferences the rawValues entries below it without a
    // null test.
    int numParams = 0;
    Preset presets[maxPresets];
    int numPresets = 0;
    int currentPreset = 0;
    // May be null: preparing and processing then skip the DSP.
    BaseDsp* dsp = nullptr;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::String paramIds[maxParams];
    std::atomic<double> lastSampleRate { 0.0 };
    std::atomic<int> lastBlockSize { 0 };
    std::atomic<int> lastNumInputs { 0 };
    std::atomic<int> lastNumOutputs { 0 };

protected:
    void createFloatParameter (int index, const juce::String& name, float defaultValue,
                               float displayMin, float displayMax, const juce::String& label,
                               int numDecimals, bool automatable);
    void createChoiceParameter (int index, const juce::String& name,
                                const juce::StringArray& choices, int defaultIndex);
    void createMeterParameter (int meterIndex, const juce::String& parameterId,
                               juce::AudioProcessorParameter::Category category);

    // Needs a non-null dsp, which processWithDsp() tests beforehand.
    void pushParametersToDsp();

private:
    template <typename Sample>
    void processWithDsp (juce::AudioBuffer<Sample>& buffer);
    // Takes the DSP's own bypass when the latency is not zero. No parameters are pushed here, so
    // changes wait for the next processed block.
    template <typename Sample>
    void processBypassedWithDsp (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);

    // Set by the first prepareToPlay, whatever rate it had: every later one
    // that changes the configuration re-designs the DSP.
    std::atomic<bool> preparedBefore { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseProcessor)
};

} // namespace TKA
