#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// Keeps the framework (message manager, fonts, image cache) alive for every test.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juceInit.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};

// The settings file lives under the per-user configuration folder: point it
// at a fresh temporary folder so no test ever touches the real one.
void useTemporaryConfigFolder()
{
    char pattern[] = "/tmp/quorvel-tests-XXXXXX";
    if (const char* dir = mkdtemp (pattern))
        setenv ("XDG_CONFIG_HOME", dir, 1);
}
} // namespace

int main (int argc, char** argv)
{
    useTemporaryConfigFolder();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
