#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/TestProcess.h"

namespace
{
// Keeps the framework (message manager, fonts, image cache) alive for every test.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // Opens the display (the framework installs its handlers then), so
        // ours goes in last.
        juce::Desktop::getInstance().getDisplays();
        TKA::test::ignoreXErrors();
    }

    void TearDown() override { juceInit.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

} // namespace

int main (int argc, char** argv)
{
    // The settings file lives under the per-user configuration folder.
    const TKA::test::TemporaryHome home ("quorvel-tests");
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
