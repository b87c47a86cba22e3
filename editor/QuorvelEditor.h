#pragma once

#include "editor/BaseEditor.h"

namespace TKA
{

// The product's window: the editor base with its two knobs, the power lamp
// and switch, the mode switch, the meter-source switch and the needle meter,
// each attached to its parameter. All of it happens in the constructor.
class QuorvelEditor : public BaseEditor
{
public:
    explicit QuorvelEditor (BaseProcessor& p);
    ~QuorvelEditor() override;

    static constexpr int meterTimerIntervalMs = 41;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelEditor)
};

} // namespace TKA
