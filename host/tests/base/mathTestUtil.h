// Comparisons of matrices and vectors with a tolerance, for the value-type tests.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vnhost::test {

// Gives the tests comparisons that return a result with both operands in its message, and a
// builder of translation matrices for row vectors.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

inline ::testing::AssertionResult matricesNear(const MMatrix& a, const MMatrix& b, double tol)
{
    // Stops at the first entry out of tolerance. The negated <= makes NaN count as a difference.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(a.matrix[r][c] - b.matrix[r][c]) <= tol))
                return ::testing::AssertionFailure()
                    << "element (" << r << ", " << c << ") differs by "
                    << std::fabs(a.matrix[r][c] - b.matrix[r][c]) << "\n  " << a << "\n  " << b;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vectorsNear(const MVector& a, const MVector& b, double tol)
{
    // The tolerance limits the length of the difference, not each component.
    if ((a - b).length() <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

inline MMatrix translationMatrix(const MVector& t)
{
    // Starts as the identity, so only row 3 needs filling.
    MMatrix m;
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return m;
}

} // namespace vnhost::test
