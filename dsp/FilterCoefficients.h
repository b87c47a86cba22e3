#pragma once

namespace TKA
{

// One filter section's design (run by the sections in Sections.h).
// First-order sections leave b2 = a2 = 0.
struct FilterCoefficients
{
    double b0 = 0.0;
    double b1 = 0.0;
    double a1 = 0.0;
    double b2 = 0.0;
    double a2 = 0.0;
};

} // namespace TKA
