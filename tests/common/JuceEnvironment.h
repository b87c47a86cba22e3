#pragma once

// Keeps the framework (message manager, fonts, image cache) alive for every
// test of a runner, with the display open and X errors ignored.

#include "common/TestDisplay.h"
#include "common/TestProcess.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace TKA::test
{

class JuceEnvironment : public ::testing::Environment
{
public:
    // beforeShutdown: what the runner must release while the framework still runs.
    explicit JuceEnvironment (std::function<void()> beforeShutdown = {}) : releaseFirst (std::move (beforeShutdown)) {}

    void SetUp() override
    {
        display = std::make_unique<TestDisplay>();
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Opens the display (the framework installs its handlers then), so
        // ours goes in last.
        juce::Desktop::getInstance().getDisplays();
        ignoreXErrors();
    }

    void TearDown() override
    {
        if (releaseFirst)
            releaseFirst();

        juceInit.reset();
        display.reset();
    }

private:
    std::function<void()> releaseFirst;
    std::unique_ptr<TestDisplay> display;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

} // namespace TKA::test
