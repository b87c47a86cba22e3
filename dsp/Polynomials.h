#pragma once

namespace TKA
{

// Largest degree the two routines below accept (their work arrays live on
// the stack).
constexpr int maxPolynomialDegree = 31;

// out[0 .. n] = power series of sum over i of cheb[i] * T_i (scale * x),
// T_i the Chebyshev polynomials of the first kind. Writes nothing for n < 1
// (or n above maxPolynomialDegree).
void chebyshevToPowerSeries (int n, double* out, const double* cheb, double scale) noexcept;

// For c[0] + c[1] x + ... + c[n] x^n: lower = the largest negative real root
// of the derivative, upper = the smallest positive one; both 0 unless both
// exist. The roots come from the eigenvalues of the derivative's companion
// matrix.
void findStationaryPointsAroundZero (int n, const double* c, double& lower, double& upper);

} // namespace TKA
