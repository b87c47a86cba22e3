// Test runner for the hosted tests: a plain host process with the framework
// started on the main thread, which is also the message thread.

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "hosted/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Opens the display, so the framework's handlers go in first and ours last.
        juce::Desktop::getInstance().getDisplays();
        TKA::test::ignoreXErrors();
    }
    void TearDown() override
    {
        TKA::test::releaseFormatManager();
        juceInit.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

} // namespace

int main (int argc, char** argv)
{
    // A home of its own: the plug-in's settings file goes there, and an
    // installed copy in ~/.lv2 or ~/.vst3 can never stand in for the built one.
    const TKA::test::TemporaryHome home ("quorvel-hosted");
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
