#pragma once

// The product processor as the host gets it: through the plug-in's factory.

#include "processor/QuorvelProcessor.h"

#include <memory>

namespace TKA::test
{

inline std::unique_ptr<QuorvelProcessor> makeProcessor()
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto* q = dynamic_cast<QuorvelProcessor*> (p.get());
    if (q == nullptr)
        return {};

    p.release();
    return std::unique_ptr<QuorvelProcessor> (q);
}

} // namespace TKA::test
