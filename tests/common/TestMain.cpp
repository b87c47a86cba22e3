#include "common/JuceEnvironment.h"

int main (int argc, char** argv)
{
    // The settings file lives under the per-user configuration folder.
    const TKA::test::TemporaryHome home ("quorvel-tests");
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new TKA::test::JuceEnvironment);
    return RUN_ALL_TESTS();
}
