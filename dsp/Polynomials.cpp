/*
 * Expands a Chebyshev series into plain power-series coefficients, and finds the stationary points
 * nearest zero on either side of a polynomial. Shaper::setUp runs the two in that order, the
 * second reading the coefficients the first wrote. Neither keeps state between calls, and both
 * reject degrees their fixed work arrays could not hold.
 */
#include "dsp/Polynomials.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <limits>

namespace TKA
{

void chebyshevToPowerSeries (int n, double* out, const double* cheb, double scale) noexcept
{
    if (n < 1 || n > maxPolynomialDegree)
        return;

    constexpr int size = maxPolynomialDegree + 1;
    double tMinus2[size] {}; // T_(i-2)
    double tMinus1[size] {}; // T_(i-1)
    double next[size] {};
    tMinus2[0] = 1.0;
    tMinus1[1] = 1.0;

    std::fill (out, out + n + 1, 0.0);
    out[0] = cheb[0];
    out[1] = cheb[1];

    for (int i = 2; i <= n; ++i)
    {
        // T_i = 2x T_(i-1) - T_(i-2): multiplying by x moves each coefficient up one place, so the
        // constant term gets only -T_(i-2). For i = 2 this gives -1, 0, 2, that is 2x^2 - 1.
        next[0] = -tMinus2[0];
        for (int j = 1; j <= n; ++j)
            next[j] = 2.0 * tMinus1[j - 1] - tMinus2[j];

        for (int j = 0; j <= n; ++j)
            out[j] = cheb[i] * next[j] + out[j];

        std::copy (tMinus1, tMinus1 + n + 1, tMinus2);
        std::copy (next, next + n + 1, tMinus1);
    }

    // Replacing x by scale * x multiplies coefficient j by scale^j, so out[0] stays as it is.
    double power = scale;
    for (int j = 1; j <= n; ++j)
    {
        out[j] = out[j] * power;
        power = power * scale;
    }
}

void findStationaryPointsAroundZero (int n, const double* c, double& lower, double& upper)
{
    lower = 0.0;
    upper = 0.0;

    if (n < 2 || n > maxPolynomialDegree)
        return;

    double d[maxPolynomialDegree] {};
    for (int i = 0; i < n; ++i)
        d[i] = static_cast<double> (i + 1) * c[i + 1];

    const int m = n - 1;
    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero (m, m);
    for (int i = 0; i + 1 < m; ++i)
        companion (i + 1, i) = 1.0;
    // Dividing by the leading coefficient makes the derivative monic, so c[n] must not be zero.
    // For x^3 - 3x the derivative is -3, 0, 3, this column becomes 1, 0, and the eigenvalues are
    // -1 and 1.
    for (int i = 0; i < m; ++i)
        companion (i, m - 1) = -d[i] / d[n - 1];

    // The success flag is not consulted: whatever the solver returns is scanned.
    const Eigen::EigenSolver<Eigen::MatrixXd> solver (companion);
    const auto& roots = solver.eigenvalues();

    constexpr double infinity = std::numeric_limits<double>::infinity();
    double smallestPositive = infinity;
    double largestNegative = -infinity;

    for (Eigen::Index i = 0; i < roots.size(); ++i)
    {
        if (roots[i].imag() != 0.0)
            continue;

        const double r = roots[i].real();
        if (r > 0.0 && r < smallestPositive)
            smallestPositive = r;
        if (r < 0.0 && r > largestNegative)
            largestNegative = r;
    }

    if (smallestPositive != infinity && largestNegative != -infinity)
    {
        lower = largestNegative;
        upper = smallestPositive;
    }
}

} // namespace TKA
