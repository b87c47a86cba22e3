#include <gtest/gtest.h>

#include "processor/QuorvelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

TEST (Smoke, FactoryBuildsAProcessor)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Quorvel");
}
