#include "processor/QuorvelProcessor.h"

namespace TKA
{

void QuorvelProcessor::createPresets() {}

} // namespace TKA
