// The re-design (everything that depends on the rate and the channel count)
// and the reset to rest values that every prepare ends with.

#include "dsp/QuorvelDsp.h"

#include "dsp/FilterDesign.h"
#include "dsp/SideChain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace TKA
{

namespace
{
// The circuit. Corners in Hz; every section but the needle's is designed
// at the oversampled rate R with its corner held below 0.995 R / 2.
namespace circuit
{
constexpr double stageHighPassHz = 2.53;              // runs at the base rate: 2.53 / F Hz in use
constexpr double inputStageGain = 0.6918309709189364; // -3.2 dB (as designed; 10^(-3.2 / 20) rounds one unit higher)
constexpr double outputStageGain = 4.027170343254591; // +12.1 dB
constexpr double inputCoreRate = 72.51191537029125;
constexpr double outputCoreRate = 12.610767890485436;
constexpr double coreLeakSeconds = 5.0; // the cores' leak time constant

constexpr double gainPathHighPassHz = 3.284592778699728;
constexpr double gainPathHighPassGain = 0.9988649262202043; // -0.0099 dB in the pass band
constexpr double postShaperHighPassHz = 2.652582384864922;  // a 60 ms time constant

constexpr double sideChainHighPassHz = 41.06759509387974;
constexpr double shelfHz = 3455.383045850963;
constexpr double shelfGainAbove = 3.3665407076605973;   // +10.54 dB above the corner
constexpr double couplingSeriesOhms = 1800.0;           // ahead of the coupling network's load
constexpr double bandPassLowPassHz = 10610.32953945969; // a 15 us time constant
constexpr double bandPassHighPassHz = 3.1415926535897936;

constexpr double detectorExponent = 40.0;
constexpr double detectorScale = 0.30740852297878796;
constexpr double darkOhms = 2.65e6; // the cell's resistance in the dark
constexpr double riseRateTimesRate = 105.9;
constexpr double fallRateTimesRate = -82742.0;

constexpr double needleHz = 2.0;
constexpr double needleQ = 0.45;

constexpr double smoothingSeconds = 0.05; // the parameter smoothers' time constant
} // namespace circuit

// Rest values at R = 176.4 kHz with silence in: the steady state each
// section reaches for the constant it carries (the post-shaper high-pass
// the output shaper's constant term, the shelf and the coupling high-pass
// the side-chain shaper's, the band-pass the drive curve's value at 0).
// The same values serve every rate. They are the model's stated values:
// the closed forms (-b0 times the constant for a high-pass) agree only to
// about 1e-12, and a start a few units off in the last place would show
// in every output sample.
constexpr double postShaperRest = 0.0012278982162481757;
constexpr double shelfRest = 0.03945841420014125;
constexpr double couplingRest = 0.009691144431063005;
constexpr double bandPassRest1 = 0.30950332403344055;
constexpr double bandPassRest2 = 0.30950332403426356;

// The needle at rest shows the gain meter at rest: the cell's rest gain
// times the gain meter scale.
constexpr double needleRest = std::min (1.0, restGain* gainMeterScale);
static_assert (needleRest == 0.7150850205618168);
} // namespace

void QuorvelDsp::redesign (double rate, int block, int ins, int outs)
{
    // First everything that can throw (the ring buffers, and the shapers'
    // root finding), into locals; then the commit, which cannot. So a failed
    // allocation leaks nothing and leaves the old design intact and in use.
    const int factor = oversamplingFactorFor (rate);
    const int n = std::clamp (std::min (ins, outs), 0, maxChannels);
    auto newUpsamplerHistory = std::make_unique<DelayBuffer> (n, upsamplerTapCount);
    auto newDownsamplerHistory = std::make_unique<DelayBuffer> (n, 32 * factor + 1);
    auto newDryDelay = std::make_unique<DelayBuffer> (n, dryDelayLength);

    Shaper newOutputShaper, newSideChainShaper;
    newOutputShaper.setUp (outputShaperHarmonics(), outputShaperScale);
    newSideChainShaper.setUp (sideChainShaperHarmonics(), sideChainShaperScale);

    sampleRate = rate;
    blockSize = block;
    numInputs = ins;
    numOutputs = outs;

    smoothedParams.coefficient = 1.0 - std::exp (-1.0 / (circuit::smoothingSeconds * rate));

    oversamplingFactor = factor;
    designOversamplingFilters (oversamplingFactor, upsamplerTaps, downsamplerTaps);

    DelayBuffer::retire (upsamplerHistory, std::move (newUpsamplerHistory));
    DelayBuffer::retire (downsamplerHistory, std::move (newDownsamplerHistory));
    DelayBuffer::retire (dryDelay, std::move (newDryDelay));

    inverseSampleRate = 1.0 / rate;
    const double r = oversamplingFactor * rate;
    inputStageGain = circuit::inputStageGain;
    outputStageGain = circuit::outputStageGain;
    coreLeak = 1.0 - std::exp (-1.0 / (circuit::coreLeakSeconds * rate));
    const double b = 0.995 * r * 0.5;

    // Designed at the oversampled rate but run at the base rate, so its
    // corner lies F times lower in use.
    stageHighPass = designFirstOrderHighPass (cornerOmega (circuit::stageHighPassHz, b), r);

    inputCoreRate = circuit::inputCoreRate;
    outputCoreRate = circuit::outputCoreRate;

    gainPathHighPass = designFirstOrderHighPass (cornerOmega (circuit::gainPathHighPassHz, b), r, circuit::gainPathHighPassGain);
    outputShaper = newOutputShaper;
    postShaperHighPass = designFirstOrderHighPass (cornerOmega (circuit::postShaperHighPassHz, b), r);

    sideChainHighPass = designFirstOrderHighPass (cornerOmega (circuit::sideChainHighPassHz, b), r);
    sideChainShaper = newSideChainShaper;
    sideChainShelf = designFirstOrderHighShelf (cornerOmega (circuit::shelfHz, b), r, circuit::shelfGainAbove);

    const auto& coupling = couplingNetwork();
    const double couplingRatio = coupling.loadResistance / (coupling.loadResistance + circuit::couplingSeriesOhms);
    couplingHighPass = designFirstOrderHighPass (cornerOmega (coupling.cornerFrequency, b), r, couplingRatio);

    driveCurve = DriveCurve::standard();

    sideChainBandPass = multiplyFirstOrder (designFirstOrderLowPass (cornerOmega (circuit::bandPassLowPassHz, b), r),
                                            designFirstOrderHighPass (cornerOmega (circuit::bandPassHighPassHz, b), r));

    detectorExponent = circuit::detectorExponent;
    detectorScale = circuit::detectorScale;
    darkConductance = 1.0 / circuit::darkOhms;
    riseRate = circuit::riseRateTimesRate / r;
    fallRate = circuit::fallRateTimesRate / r;

    const double needleClamp = 0.995 * rate * 0.5;
    needleFilter = designSecondOrderLowPass (cornerOmega (circuit::needleHz, needleClamp), rate, circuit::needleQ);

    applyConstructionTargets();
}

void QuorvelDsp::reset() noexcept
{
    std::copy (std::begin (smoothedParams.target), std::end (smoothedParams.target), smoothedParams.current);

    upsamplerHistory->clear();
    downsamplerHistory->clear();
    dryDelay->clear();

    bandPassState1 = bandPassRest1;
    bandPassState2 = bandPassRest2;
    cellConductance = 0.0;
    cellGain = restGain;
    dividerRatio = restGain;

    const double needle = meterSource == 1 ? needleRest : 0.0;
    needleValue.store (needle);
    needleX1 = needleX2 = needleY1 = needleY2 = needle;

    sideChainHighPassState = 0.0;
    shelfState = shelfRest;
    couplingState = couplingRest;

    for (int c = 0; c < activeChannels(); ++c)
    {
        gainPathHighPassState[c] = 0.0;
        postShaperHighPassState[c] = postShaperRest;
        inputHighPassState[c] = 0.0;
        inputCoreState[c] = 0.0;
        outputHighPassState[c] = 0.0;
        outputCoreState[c] = 0.0;
    }
}

} // namespace TKA
