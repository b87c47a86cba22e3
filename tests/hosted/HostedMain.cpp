// Test runner for the hosted tests: a plain host process with the framework
// started on the main thread, which is also the message thread.

#include "common/JuceEnvironment.h"
#include "hosted/HostedPlugin.h"

int main (int argc, char** argv)
{
    // A home of its own: the plug-in's settings file goes there, and an
    // installed copy in ~/.lv2 or ~/.vst3 can never stand in for the built one.
    const TKA::test::TemporaryHome home ("quorvel-hosted");
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new TKA::test::JuceEnvironment (TKA::test::releaseFormatManager));
    return RUN_ALL_TESTS();
}
