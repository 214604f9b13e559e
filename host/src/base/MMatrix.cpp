// MMatrix: inversion, determinants and printing (the arithmetic is inline in the header).
#include "base/mathAlgo.h"

#include <maya/MMatrix.h>

#include <ostream>

// Computes inverses, adjoints and determinants of 4x4 matrices and prints them row by row. The 4x4
// determinant and the adjoint are built from 3x3 minors, while inversion and the singularity test
// share one Gauss-Jordan routine. When that routine fails, inverse falls back on the
// pseudo-inverse without saying so; a caller that needs to know must ask isSingular.
const MMatrix MMatrix::identity;

namespace {

double det3(
    double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

/// The determinant of the 3x3 matrix left when row r and column c are removed.
double minor(const MMatrix& m, int r, int c)
{
    double e[9];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r)
            continue;
        for (int j = 0; j < 4; ++j)
            if (j != c)
                e[n++] = m.matrix[i][j];
    }
    return det3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

} // namespace

MMatrix MMatrix::inverse() const
{
    MMatrix result;
    if (vnhost::math::invertGaussJordan(*this, result))
        return result;
    return vnhost::math::pseudoInverse(*this);
}

MMatrix MMatrix::adjoint() const
{
    MMatrix result;
    // The indices are swapped on writing because the adjoint is the transpose of the cofactor
    // matrix: the minor without row 0 and column 1 goes, negated, to row 1, column 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.matrix[c][r] = ((r + c) % 2 ? -1.0 : 1.0) * minor(*this, r, c);
    return result;
}

MMatrix MMatrix::homogenize() const
{
    const double w = matrix[3][3];
    // A zero corner cannot be scaled to 1, so the matrix is returned unchanged.
    if (w == 0.0)
        return *this;
    return *this * (1.0 / w);
}

double MMatrix::det4x4() const
{
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
        det += (c % 2 ? -1.0 : 1.0) * matrix[0][c] * minor(*this, 0, c);
    return det;
}

double MMatrix::det3x3() const
{
    // Takes the upper left block; the last row and column play no part.
    return det3(matrix[0][0], matrix[0][1], matrix[0][2], matrix[1][0], matrix[1][1], matrix[1][2],
        matrix[2][0], matrix[2][1], matrix[2][2]);
}

bool MMatrix::isSingular() const
{
    MMatrix unused;
    return !vnhost::math::invertGaussJordan(*this, unused);
}

std::ostream& operator<<(std::ostream& out, const MMatrix& m)
{
    out << '[';
    for (int r = 0; r < 4; ++r) {
        out << (r ? ", [" : "[");
        for (int c = 0; c < 4; ++c)
            out << (c ? ", " : "") << m.matrix[r][c];
        out << ']';
    }
    return out << ']';
}
