#pragma once

#include "processor/BaseProcessor.h"

namespace TKA
{

class QuorvelProcessor : public BaseProcessor
{
public:
    QuorvelProcessor() = default;
    ~QuorvelProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;
    void createParameters() override;
    void createPresets() override;
};

} // namespace TKA
