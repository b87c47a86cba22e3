#pragma once

#include "ReferenceModel.h"

#include "dsp/QuorvelDsp.h"

// Everything the reference test reads from the product's internals, in one
// place: the designs after a prepare and the two state values compared after
// every block. When the product's members are renamed or regrouped, only this
// file changes.
namespace TKA::test
{

inline ReferenceDesign::Section sectionOf (const FilterCoefficients& f)
{
    return { f.b0, f.b1, f.a1, f.b2, f.a2 };
}

inline ReferenceDesign::Polynomial polynomialOf (const Shaper& s)
{
    ReferenceDesign::Polynomial p;
    for (int i = 0; i < 8; ++i)
        p.c[i] = s.coefficients[i];
    p.lower = s.lower;
    p.upper = s.upper;
    return p;
}

inline ReferenceDesign designOf (const QuorvelDsp& dsp)
{
    ReferenceDesign d;
    d.stageHighPass = sectionOf (dsp.stageHighPass);
    d.gainPathHighPass = sectionOf (dsp.gainPathHighPass);
    d.postShaperHighPass = sectionOf (dsp.postShaperHighPass);
    d.sideChainHighPass = sectionOf (dsp.sideChainHighPass);
    d.sideChainShelf = sectionOf (dsp.sideChainShelf);
    d.couplingHighPass = sectionOf (dsp.couplingHighPass);
    d.sideChainBandPass = sectionOf (dsp.sideChainBandPass);
    d.needleFilter = sectionOf (dsp.needleFilter);
    d.outputShaper = polynomialOf (dsp.outputShaper);
    d.sideChainShaper = polynomialOf (dsp.sideChainShaper);
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 33; ++t)
            d.upsamplerTaps[k][t] = dsp.upsamplerTaps[k][t];
    for (int t = 0; t < 129; ++t)
        d.downsamplerTaps[t] = dsp.downsamplerTaps[t];
    return d;
}

inline double cellGainOf (const QuorvelDsp& dsp) { return dsp.cellGain; }
inline double needleValueOf (const QuorvelDsp& dsp) { return dsp.needleValue.load(); }

} // namespace TKA::test
