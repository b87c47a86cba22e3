#pragma once

namespace TKA
{

// The product's control parameters, by the index the processor registers them
// under, sends them to the DSP with and attaches the editor's controls by.
namespace Param
{
enum Index : int
{
    Power,
    Gain,
    PeakRedc,
    Mode,
    VULevel,
    numControls
};
} // namespace Param

// The values the DSP smooths towards its parameters' targets.
namespace Smoothed
{
enum Index : int
{
    powerCrossfade,
    gainTaper,
    peakReductionTaper,
    modeResistance,
    numValues
};
} // namespace Smoothed

} // namespace TKA
