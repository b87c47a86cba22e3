/*
 * Builds a processor through the plugin entry point and checks its name.
 */
#include <gtest/gtest.h>

#include "processor/QuorvelProcessor.h"

TEST (Smoke, FactoryBuildsAProcessor)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Quorvel");
}
