// 4x4 double matrix in the row-vector convention.
#pragma once

#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>

/// A 4x4 matrix of doubles, element (row, col). Points are row vectors multiplied on the left
/// (p·M), so translation sits in row 3 and in A·B the transform A applies first.
///
/// A plain value: no allocation, no virtuals, arithmetic inline; safe to copy between threads.
class OPENMAYA_EXPORT MMatrix {
public:
    /// The identity.
    constexpr MMatrix()
        : matrix{
            {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}
    {
    }
    MMatrix(const MMatrix& src) = default;
    MMatrix(const double m[4][4])
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] = m[r][c];
    }
    MMatrix(const float m[4][4])
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] = m[r][c];
    }
    ~MMatrix() = default;
    MMatrix& operator=(const MMatrix&) = default;

    double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
    double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
    const double* operator[](unsigned int row) const { return matrix[row]; }
    double* operator[](unsigned int row) { return matrix[row]; }

    MStatus get(double dest[4][4]) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                dest[r][c] = matrix[r][c];
        return MStatus::kSuccess;
    }
    MStatus get(float dest[4][4]) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                dest[r][c] = static_cast<float>(matrix[r][c]);
        return MStatus::kSuccess;
    }

    MMatrix transpose() const
    {
        MMatrix t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.matrix[r][c] = matrix[c][r];
        return t;
    }
    MMatrix& setToIdentity()
    {
        *this = MMatrix();
        return *this;
    }
    MMatrix& setToProduct(const MMatrix& left, const MMatrix& right)
    {
        *this = left * right;
        return *this;
    }

    MMatrix operator+(const MMatrix& right) const
    {
        MMatrix m(*this);
        return m += right;
    }
    MMatrix& operator+=(const MMatrix& right)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] += right.matrix[r][c];
        return *this;
    }
    MMatrix operator-(const MMatrix& right) const
    {
        MMatrix m(*this);
        return m -= right;
    }
    MMatrix& operator-=(const MMatrix& right)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] -= right.matrix[r][c];
        return *this;
    }
    /// The product this·right: this applies first.
    MMatrix operator*(const MMatrix& right) const
    {
        MMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.matrix[r][c] = matrix[r][0] * right.matrix[0][c]
                    + matrix[r][1] * right.matrix[1][c] + matrix[r][2] * right.matrix[2][c]
                    + matrix[r][3] * right.matrix[3][c];
        return m;
    }
    MMatrix& operator*=(const MMatrix& right)
    {
        *this = *this * right;
        return *this;
    }
    MMatrix operator*(double scale) const
    {
        MMatrix m(*this);
        return m *= scale;
    }
    MMatrix& operator*=(double scale)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r][c] *= scale;
        return *this;
    }

    /// Exact element-wise comparison.
    bool operator==(const MMatrix& other) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (matrix[r][c] != other.matrix[r][c])
                    return false;
        return true;
    }
    bool operator!=(const MMatrix& other) const { return !(*this == other); }

    /// The inverse, by Gauss-Jordan elimination with partial pivoting. A singular matrix (see
    /// isSingular) has no inverse; for it this returns the Moore-Penrose pseudo-inverse, which is
    /// finite, is the zero matrix for the zero matrix, and inverts the matrix on the subspace
    /// where it is not degenerate.
    MMatrix inverse() const;
    /// The classical adjoint (adjugate): the transposed cofactor matrix, so that
    /// M·adjoint() == det4x4()·identity.
    MMatrix adjoint() const;
    /// The matrix divided by its element (3, 3), which describes the same projective transform
    /// with that element 1. A matrix whose (3, 3) element is 0 is returned unchanged.
    MMatrix homogenize() const;
    double det4x4() const;
    /// Determinant of the upper-left 3x3 part.
    double det3x3() const;
    /// True when no element differs from the other's by more than tolerance.
    bool isEquivalent(const MMatrix& other, double tolerance = MMatrix_kTol) const
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const double d = matrix[r][c] - other.matrix[r][c];
                if (d > tolerance || d < -tolerance)
                    return false;
            }
        return true;
    }
    /// True when the matrix has no inverse that double precision represents usefully: it has a
    /// zero row, or, with each row scaled to a largest element of 1, elimination meets a pivot
    /// below 1e-12. A tiny but non-zero scale on one axis is not singular.
    bool isSingular() const;

    double matrix[4][4];

    static const MMatrix identity;
};

inline MMatrix operator*(double scale, const MMatrix& right)
{
    return right * scale;
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MMatrix& m);
