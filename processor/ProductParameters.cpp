#include "processor/QuorvelProcessor.h"

namespace TKA
{

void QuorvelProcessor::createParameters() {}

} // namespace TKA
