/*
 * Derives the coupling network's load and corner frequency once, in a function-local static that
 * C++ initialises thread-safely.
 */
#include "dsp/SideChain.h"

#include "dsp/FilterDesign.h"

namespace TKA
{

const CouplingNetwork& couplingNetwork()
{
    static const CouplingNetwork network = [] {
        const double load = 2200.0 * 220000.0 / (2200.0 + 220000.0);
        return CouplingNetwork { load, 1.0 / ((load + 1800.0) * twoPi * 1e-05) };
    }();
    return network;
}

} // namespace TKA
